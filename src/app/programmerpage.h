#pragma once

#include "micro/fusebytes.h"
#include "project/avrdudeprogrammers.h"
#include "project/avrdudesettings.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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
struct Project;
} // namespace kestrane

// The "Programmer" page: avrdude's port, programmer and switches and the fuse rows with the factory
// command and F_CPU on the left, and beside them, behind a splitter, the fuse list with its filter
// field above it. It holds the project's avrdude settings and F_CPU; the fuse bytes and the list
// come from the window's fuse picker. Its controls carry their designer names; what the user asks
// for comes out as the signals below.
//
// The page is hidden at start-up, and making and laying out its controls costs more than anything
// the first frame shows: the window has it made in the idle time after that frame, or it makes
// them when it is first shown before, or when build() asks for its size. Until then it keeps what
// they would show, and answers from that.
class ProgrammerPage : public QWidget {
    Q_OBJECT
public:
    explicit ProgrammerPage(QWidget* parent);

    // Makes the controls, unless they are made; they then show what the page was given so far.
    void build();
    // The same in the event loop's idle time, in turns short enough to go unnoticed: the controls,
    // then what their first showing would otherwise do. A show in between makes them at once.
    void buildWhenIdle();
    bool isBuilt() const { return FuseSplitter != nullptr; }
    void setVisible(bool visible) override;

    using QWidget::show;
    // The page's part of the project into its controls; the fuse bytes come with showFuses().
    void show(const kestrane::Project& project);
    // The controls into the project; the fuse bytes are the picker's.
    void readInto(kestrane::Project& project) const;

    // The picker's list in FuseBox, with no line selected, its bytes in the displays, FactoryBut
    // enabled when the description gives factory bytes, and F_CPU measured against their clock. The
    // list keeps its line and scroll position; a display is set only when its byte changed. The
    // picker must outlive the page or be shown again before it changes.
    void showFuses(const kestrane::FusePicker& picker);
    // The fuse list of a newly loaded description starts at its top.
    void startFuseListAtTop();
    // What the installed avrdude knows: marks in ProgrammerBox, or a hint when it could not tell.
    void showAvrdudeProgrammers(const kestrane::AvrdudeProgrammers& avrdude);
    // The serial ports present become entries of PortBox when the scan answers; the port shown
    // stays. A page not made yet looks for them when it is.
    void listSerialPorts();
    // The port as the user chose it, e.g. from the port menu.
    void selectPort(const std::string& port);
    // avrdude's id of the selected programmer; empty when none is selected.
    std::string selectedProgrammer() const;

signals:
    // A line of the fuse list clicked, or Enter or Space on it: the list's line number, -1 for none.
    void fuseOptionChosen(int line);
    void factoryBytesRequested();
    void readChipRequested();
    void writeChipRequested();
    void diagramRequested();
    // The user changed a control that holds part of the project.
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One fuse byte's row: the decimal, hex and binary displays and the "Write" tick.
    struct FuseRow {
        QLineEdit* decimal = nullptr;
        QLineEdit* hex = nullptr;
        QLineEdit* binary = nullptr;
        QCheckBox* write = nullptr;
    };

    // What the controls show that the project holds: texts as UTF-8, as the controls hold them.
    struct Shown {
        kestrane::AvrdudeSettings avrdude;
        std::string cpuFrequency;
    };
    Shown shownByControls() const;
    void showInControls(const Shown& shown);

    void prepareFirstShowing();
    QWidget* programmerGroup();
    QLayout* programmerLists(QWidget* group);
    QLayout* avrdudeSwitches(QWidget* group);
    void showBootloaderNote();
    QLayout* fuseRows();
    QWidget* fuseList();
    void showFuseBytes(const kestrane::FuseBytes& bytes);
    QLayout* clockRow();
    void makeChipButtons();
    // What F_CPU will be, as the field's placeholder; a typed value that is no frequency, or that
    // the fuses' clock contradicts, is coloured and its hint says why.
    void markCpuFrequency();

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
    QPushButton* ReadChipButton = nullptr;
    QPushButton* WriteChipButton = nullptr;
    QLineEdit* FCpuEdit = nullptr;
    // Indexed by FuseByteIndex.
    std::array<FuseRow, kestrane::NamedFuseByteCount> fuseRows_{};

    // Until the controls are made: what they would show, and what to show in them once made.
    Shown unbuilt_;
    const kestrane::FusePicker* unbuiltPicker_ = nullptr;
    std::optional<kestrane::AvrdudeProgrammers> unbuiltAvrdude_;
    bool unbuiltPortsWanted_ = false;

    std::optional<std::uint32_t> fuseClock_;
    std::optional<kestrane::FuseBytes> shownBytes_;
    // What show() put into the edits, as the bytes the project held: while an edit still shows
    // one, readInto() gives those bytes back (a value in another code page keeps them).
    struct {
        std::string port;
        std::string cpuFrequency;
        std::string baud;
        std::string bitClock;
    } shown_;
};
