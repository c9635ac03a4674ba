#pragma once

#include "app/filespage.h"
#include "app/uiservices.h"
#include "app/windowstate.h"
#include "project/windowplacement.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class BottomPanel;
class MainMenu;
class MakefilePage;
class OutputPanel;
class QSplitter;
class ProgrammerPage;
class QDockWidget;
class SerialMonitor;
class TAboutForm;

namespace kestrane {
enum class ActionKind;
class ChipAction;
struct ChipResult;
struct ChipTarget;
class ToolAction;
struct Project;
} // namespace kestrane

// The main window. Its pages hold the project and say what the user asks for; every command is one
// of the window's event handlers, each run through guard(), which shows the error box when it
// throws. A handler under a designer's default name (BitBtn1Click) is one line that calls the
// function saying what it does (MakeMakefile). WindowState keeps what no page shows, and the core
// does the work. docs/window-map.md maps every control, entry and handler.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // programFilePath: the program file, whose directory is AppDir. FormCreate runs at the end.
    TForm1(const QString& programFilePath, UiServices& ui, QWidget* parent = nullptr);
    ~TForm1() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Every signal of the pages and the menu to the handler it runs.
    void connectHandlers();
    // Runs the handler through guard() whenever the sender sends the signal.
    template <class Sender, class Signal>
    void runOn(Sender* sender, Signal signal, void (TForm1::*handler)());
    // Runs a handler; an exception it throws is shown in the error box and the window goes on.
    // Either way the title then tells whether the project is saved. Returns false when the handler failed.
    bool guard(const std::function<void()>& handler);

    // start-up and shut-down
    void FormCreate();
    void FormClose();
    // "Settings.ini" into the window, or what a first start shows when there is none.
    void loadSettings();
    void showFirstStart();
    // The project file open at the last close is the open one again, when it is still there: the
    // title names it and Save writes to it.
    void reopenKeptProject();
    void replaceUnloadedSettings();
    void Quit1Click();
    void fillProcessorList();
    std::optional<kestrane::WindowPlacement> storedPlacement() const;
    void saveSettings();
    // Asks the installed avrdude for its programmers on a worker thread; the marks follow.
    void askAvrdude();
    // What start-up leaves until the window has been painted once: nothing the first frame shows.
    void afterFirstFrame();

    // processor and fuses
    void MicroBoxClick();
    void LoadMicro();
    void loadProcessor(int row);
    void loadStandInProcessor();
    // Shows the loaded processor: its version text and its fuses, the list from its top.
    void showProcessor();
    void ShowFuses();
    void FuseBoxClick(int line);
    void chooseFuseOption(int line);
    // Asks before settings that can cut the user off from the chip: those `after` holds in the
    // `written` bytes and `before` does not (nothing: the chip's bytes are unknown), less the ones
    // confirmed before. `consequence` says when they reach the chip. True when there are none left
    // to ask about or the user confirms them.
    bool confirmLockouts(const std::optional<kestrane::FuseBytes>& before, const kestrane::FuseBytes& after,
                         const kestrane::FuseWriteFlags& written, const QString& consequence);
    void FactoryButClick();
    void setFactoryFuses();

    // source lists and the main C file
    void AddCButClick();
    void AddAsmButClick();
    void DelCButClick();
    void DelAsmButClick();
    void AddCFile();
    void AddAsmFile();
    void DelCFile();
    void DelAsmFile();
    void addSourceFile(FileDialog& dialog, FilesPage::SourceList list);
    void SpeedButton2Click();
    void SpeedButton5Click();
    void TargetDblClick();
    void chooseMainCFile();

    // the port menu, the programmer diagram, the home page and the About dialog
    void Lpt11Click();
    void Lpt21Click();
    void Lpt41Click();
    void Lpt42Click();
    void Comm11Click();
    void Comm21Click();
    void Comm31Click();
    void Comm41Click();
    // entry: the position in the port menu (PortMenuEntries).
    void choosePort(int entry);
    void BitBtn2Click();
    void showProgrammerDiagram();
    void SiteLabelClick();
    void openHomePage();
    void About1Click();
    void showAboutDialog();
    // Hands a file or address to the desktop; throws naming it when the desktop cannot open it.
    void openOnDesktop(const QString& pathOrAddress);

    // the serial monitor
    void showSerialMonitor();
    // The monitor in its panel, made on first use.
    SerialMonitor* serialMonitor();
    bool serialMonitorOpen() const;
    // Opens the monitor on the port the Programmer page names.
    void openSerialMonitor();
    void sendToSerialMonitor();

    // board presets
    // Reads the presets into the "&Board" menu; the problems of their files, together, in one error.
    void loadBoardPresets();
    // Sets the project up for the preset, as an unsaved change.
    void applyBoardPreset(int board);

    // makefile
    void BitBtn1Click();
    // False when the user declined a lock-out the makefile would write: there is then no makefile.
    bool MakeMakefile();
    void BitBtn3Click();
    void saveMakefile();
    // A makefile made for another main C file would mislead: the page and the state drop it.
    void dropMakefile();
    // Whether the Makefile page shows a makefile the project no longer makes; the page marks it.
    void showMakefileAge();
    bool makefileIsStale();

    // Build, Program and Clean (the Build menu, the buttons), their output and Cancel
    void BuildClick();
    void ProgramClick();
    void CleanClick();
    void CancelButtonClick();
    void runAction(kestrane::ActionKind kind);
    std::unique_ptr<kestrane::ToolAction> makeActionRunner();
    void showOutputPanel();
    // The action commands are off while one runs.
    void showActionsEnabled();
    // A click on an error or warning in the output: its file, handed to the desktop.
    void openDiagnostic(const QString& path, int line);

    // reading and writing the chip (the Programmer page's buttons, the Build menu), in the output panel
    void ReadChipButtonClick();
    void WriteChipButtonClick();
    void readChip();
    void writeChip();
    std::unique_ptr<kestrane::ChipAction> makeChipRunner();
    kestrane::ChipTarget chipTarget() const;
    void startChipRun(const QString& name, const std::function<void()>& start);
    void chipRunEnded(const kestrane::ChipResult& result);
    // Offers to select the processor whose signature the chip gave, and reads it again as that one.
    void offerChipsProcessor(const kestrane::ChipResult& result);
    // The bytes the chip gave, in the rows and the list: an unsaved change of the project.
    void showChipBytes(const kestrane::ChipResult& result);
    bool anythingRunning() const;
    // The serial monitor's port again, when a run let go of it.
    void resumeSerialMonitor();

    // projects and history
    void New1Click();
    void SaveAs1Click();
    void saveProjectAs();
    void Load1Click();
    void openProject();
    void Save1Click();
    void saveCurrentProject();
    void MyReloadHandler(int slot);
    void loadRecentProject(int slot);
    void LoadProject(const std::string& fileName);
    void SaveProject(const std::string& fileName);
    void LoadHistory();
    void BuildHistoryMenu();
    void UpdateHistory();
    void SaveHistory();
    // The one reading of the pages into a project, and the one showing of a project in them.
    kestrane::Project projectFromControls() const;
    void showProject(const kestrane::Project& project, int microRow);
    // The title names the project file; its "[*]" mark shows while the pages differ from the
    // project as last loaded or saved.
    void showTitle();
    void showModified();
    bool hasUnsavedChanges() const;
    // Before what would drop unsaved changes: asks whether to save them, drop them or stay. True
    // when the caller may go on (nothing unsaved, saved, or dropped).
    bool mayDropUnsavedChanges();

    UiServices& ui_;
    const QString programFilePath_;
    WindowState state_;
    bool painted_ = false;
    // At start-up the first processor stands in until the settings name theirs, which they mostly
    // do: its row is kept, and its description read only if start-up ends without another.
    bool holdingStandInProcessor_ = false;
    std::optional<int> standInProcessor_;

    MainMenu* menu_ = nullptr;
    FilesPage* files_ = nullptr;
    ProgrammerPage* programmer_ = nullptr;
    MakefilePage* makefile_ = nullptr;
    BottomPanel* bottom_ = nullptr;
    // Programming through the board's port goes between monitor_->releasePort() and resumePort().
    // Made when first shown.
    SerialMonitor* monitor_ = nullptr;
    QDockWidget* monitorPanel_ = nullptr;
    OutputPanel* output_ = nullptr;
    QSplitter* outputSplitter_ = nullptr;
    std::unique_ptr<kestrane::ToolAction> action_;
    std::unique_ptr<kestrane::ChipAction> chip_;
    // Program let go of the serial monitor's port for avrdude; it is opened again at the end.
    bool monitorReleased_ = false;
    TAboutForm* AboutForm = nullptr;

    // Dialogs, which keep their directory and file name between uses.
    FileDialog OpenDialog1{FileDialog::Open, QStringLiteral("*.c"), {}, {}, {}};
    FileDialog OpenDialog2{FileDialog::Open, QStringLiteral("*.s"), {}, {}, {}};
    FileDialog POpenDialog{FileDialog::Open, QStringLiteral("*.Prj"), {}, {}, {}};
    FileDialog PSaveDialogue{FileDialog::Save, QStringLiteral("*.Prj"), {}, {}, QStringLiteral("Prj")};
    FileDialog SaveDialog1{FileDialog::Save, QStringLiteral("makefile"), {}, {}, {}};
};

template <class Sender, class Signal>
void TForm1::runOn(Sender* sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this, [this, handler] { guard([this, handler] { (this->*handler)(); }); });
}
