#pragma once

#include "micro/fusebytes.h"

#include <QWidget>

#include <array>
#include <optional>

class FuseListWidget;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSplitter;

namespace kestrane { class FusePicker; }

// One fuse byte's row: the decimal and binary displays and the "Write" tick.
struct FuseRow {
    QLineEdit* decimal = nullptr;   // "HighFuse", "LowFuse", "ExtFuse", "BootFuse"
    QLineEdit* binary = nullptr;    // the same names followed by "Bin"
    QCheckBox* write = nullptr;     // "WrHFuse", "WrLFuse", "WrEFuse", "WrBFuse"
};

// The "Programmer" page: avrdude's port, programmer and switches and the fuse rows on the left,
// and beside them, behind a splitter, the fuse list with its filter field above it. The controls
// carry their designer names; the window connects them to its handlers.
class ProgrammerPage : public QWidget {
public:
    explicit ProgrammerPage(QWidget* parent);

    const FuseRow& fuseRow(kestrane::FuseByteIndex byte) const { return fuseRows_.at(byte); }
    // The picker's list in FuseBox, with no line selected, and its bytes in the displays. The
    // list keeps its line and scroll position; a display is set only when its byte changed.
    void showFuses(const kestrane::FusePicker& picker);
    // The fuse list of a newly loaded description starts at its top.
    void startFuseListAtTop();

    QComboBox* PortBox = nullptr;
    QComboBox* ProgrammerBox = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QCheckBox* ProgAVer = nullptr;
    QCheckBox* ProgIVerbos = nullptr;
    QCheckBox* ProgWFlash = nullptr;
    QCheckBox* ProgWEEProm = nullptr;
    QCheckBox* ProgNoReset = nullptr;
    QCheckBox* ProgECC = nullptr;
    QLineEdit* FuseFilter = nullptr;
    FuseListWidget* FuseBox = nullptr;
    QSplitter* FuseSplitter = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* programmerGroup();
    QLayout* fuseRows();
    QWidget* fuseList();
    void showFuseBytes(const kestrane::FuseBytes& bytes);

    std::array<FuseRow, kestrane::NamedFuseByteCount> fuseRows_{};
    std::optional<kestrane::FuseBytes> shownBytes_;
};
