#pragma once

#include "micro/fusebytes.h"

#include <QWidget>

#include <array>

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

// One fuse byte's row: the decimal and binary displays and the "Write" tick.
struct FuseRow {
    QLineEdit* decimal = nullptr;   // "HighFuse", "LowFuse", "ExtFuse", "BootFuse"
    QLineEdit* binary = nullptr;    // the same names followed by "Bin"
    QCheckBox* write = nullptr;     // "WrHFuse", "WrLFuse", "WrEFuse", "WrBFuse"
};

// The "Programmer" page: avrdude's port, programmer and switches, the fuse rows and the fuse
// list. The controls carry their designer names; the window connects them to its handlers.
class ProgrammerPage : public QWidget {
public:
    explicit ProgrammerPage(QWidget* parent);

    const FuseRow& fuseRow(kestrane::FuseByteIndex byte) const { return fuseRows_.at(byte); }
    // The picker's list in FuseBox, with no line selected, and its bytes in the displays.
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

private:
    QWidget* programmerGroup();
    QLayout* programmerLists(QWidget* group);
    QLayout* avrdudeSwitches(QWidget* group);
    void showBootloaderNote();
    QLayout* fuseRows();

    std::array<FuseRow, kestrane::NamedFuseByteCount> fuseRows_{};
};
