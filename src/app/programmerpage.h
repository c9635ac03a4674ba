#pragma once

#include "micro/fusebytes.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class FuseListWidget;
class PortComboBox;
class ProgrammerComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;

namespace kestrane {
class FusePicker;
struct AvrdudeProgrammers;
} // namespace kestrane

// One fuse byte's row: the decimal, hex and binary displays and the "Write" tick.
struct FuseRow {
    QLineEdit* decimal = nullptr; // "HighFuse", "LowFuse", "ExtFuse", "BootFuse"
    QLineEdit* hex = nullptr;     // the same names followed by "Hex", as avrdude and data sheets write it: "0xE2"
    QLineEdit* binary = nullptr;  // the same names followed by "Bin"
    QCheckBox* write = nullptr;   // "WrHFuse", "WrLFuse", "WrEFuse", "WrBFuse"
};

// The "Programmer" page: avrdude's port, programmer and switches and the fuse rows with the factory
// command and F_CPU on the left, and beside them, behind a splitter, the fuse list with its filter
// field above it. The controls carry their designer names; the window connects them to its handlers.
class ProgrammerPage : public QWidget {
public:
    explicit ProgrammerPage(QWidget* parent);

    const FuseRow& fuseRow(kestrane::FuseByteIndex byte) const { return fuseRows_.at(byte); }
    // The picker's list in FuseBox, with no line selected, its bytes in the displays, FactoryBut
    // enabled when the description gives factory bytes, and F_CPU measured against their clock. The
    // list keeps its line and scroll position; a display is set only when its byte changed.
    void showFuses(const kestrane::FusePicker& picker);
    // The fuse list of a newly loaded description starts at its top.
    void startFuseListAtTop();
    // What the installed avrdude knows: marks in ProgrammerBox, or a hint when it could not tell.
    void showAvrdudeProgrammers(const kestrane::AvrdudeProgrammers& avrdude);

    PortComboBox* PortBox = nullptr;
    ProgrammerComboBox* ProgrammerBox = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLineEdit* ProgBaud = nullptr;
    QLineEdit* ProgBitClock = nullptr;
    QCheckBox* ProgAVer = nullptr;
    QCheckBox* ProgIVerbos = nullptr;
    QCheckBox* ProgWFlash = nullptr;
    QCheckBox* ProgWEEProm = nullptr;
    QCheckBox* ProgNoReset = nullptr;
    QCheckBox* ProgECC = nullptr;
    QLabel* AvrdudeHint = nullptr;
    QLabel* BootloaderNote = nullptr;
    QLineEdit* FuseFilter = nullptr;
    FuseListWidget* FuseBox = nullptr;
    QSplitter* FuseSplitter = nullptr;
    QPushButton* FactoryBut = nullptr;
    QLineEdit* FCpuEdit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* programmerGroup();
    QLayout* programmerLists(QWidget* group);
    QLayout* avrdudeSwitches(QWidget* group);
    void showBootloaderNote();
    QLayout* fuseRows();
    QWidget* fuseList();
    void showFuseBytes(const kestrane::FuseBytes& bytes);
    QLayout* clockRow();
    // What F_CPU will be, as the field's placeholder; a typed value that is no frequency, or that
    // the fuses' clock contradicts, is coloured and its hint says why.
    void markCpuFrequency();

    std::optional<std::uint32_t> fuseClock_;
    std::array<FuseRow, kestrane::NamedFuseByteCount> fuseRows_{};
    std::optional<kestrane::FuseBytes> shownBytes_;
};
