#pragma once

#include "micro/fusebytes.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class PortComboBox;
class ProgrammerComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kestrane {
class FusePicker;
struct AvrdudeProgrammers;
}

// One fuse byte's row: the decimal, hex and binary displays and the "Write" tick.
struct FuseRow {
    QLineEdit* decimal = nullptr;   // "HighFuse", "LowFuse", "ExtFuse", "BootFuse"
    QLineEdit* hex = nullptr;       // the same names followed by "Hex", as avrdude and data sheets write it: "0xE2"
    QLineEdit* binary = nullptr;    // the same names followed by "Bin"
    QCheckBox* write = nullptr;     // "WrHFuse", "WrLFuse", "WrEFuse", "WrBFuse"
};

// The "Programmer" page: avrdude's port, programmer and switches, the fuse rows with the factory
// command and F_CPU, and the fuse list. The controls carry their designer names; the window
// connects them to its handlers.
class ProgrammerPage : public QWidget {
public:
    explicit ProgrammerPage(QWidget* parent);

    const FuseRow& fuseRow(kestrane::FuseByteIndex byte) const { return fuseRows_.at(byte); }
    // The picker's list in FuseBox, with no line selected, its bytes in the displays, FactoryBut
    // enabled when the description gives factory bytes, and F_CPU measured against their clock.
    void showFuses(const kestrane::FusePicker& picker);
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
    QListWidget* FuseBox = nullptr;
    QPushButton* FactoryBut = nullptr;
    QLineEdit* FCpuEdit = nullptr;

private:
    QWidget* programmerGroup();
    QLayout* programmerLists(QWidget* group);
    QLayout* avrdudeSwitches(QWidget* group);
    void showBootloaderNote();
    QLayout* fuseRows();
    QLayout* clockRow();
    // What F_CPU will be, as the field's placeholder; a typed value that is no frequency, or that
    // the fuses' clock contradicts, is coloured and its hint says why.
    void markCpuFrequency();

    std::optional<std::uint32_t> fuseClock_;
    std::array<FuseRow, kestrane::NamedFuseByteCount> fuseRows_{};
};
