#pragma once

#include "app/uiservices.h"
#include "app/windowstate.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class BottomPanel;
class FilesPage;
class MakefilePage;
class ProgrammerPage;
class QAction;
class QListWidget;
class RecentProjectsMenu;
class TAboutForm;
struct MainMenu;

namespace kestrane {
struct Project;
}

// The main window. Its controls hold the project; every command is one of its event handlers,
// each run through guard(), which shows the error box when it throws. The pages build the
// controls (under their designer names, see docs/window-map.md), WindowState keeps what no
// control shows, and the core does the work.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // programFilePath: the program file, whose directory is AppDir. FormCreate runs at the end.
    TForm1(const QString& programFilePath, UiServices& ui, QWidget* parent = nullptr);
    ~TForm1() override;

    const WindowState& state() const { return state_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectHandlers();
    void connectHandler(QAction* action, void (TForm1::*handler)());
    void watchProjectControls();
    // Runs a handler; an exception it throws is shown in the error box and the window goes on.
    // Either way the title then tells whether the project is saved. Returns false when the handler failed.
    bool guard(const std::function<void()>& handler);

    // start-up and shut-down
    void FormCreate();
    void FormClose();
    void replaceUnloadedSettings();
    void Quit1Click();
    void fillProcessorList();
    void restorePlacement();
    void saveSettings();
    // Asks the installed avrdude for its programmers on a worker thread; the marks follow.
    void askAvrdude();
    // What start-up leaves until the window has been painted once: nothing the first frame shows.
    void afterFirstFrame();

    // processor and fuses
    void MicroBoxClick();
    void LoadMicro();
    void loadProcessor(int row);
    // Shows the loaded processor: its version text and its fuses, the list from its top.
    void showProcessor();
    void ShowFuses();
    void FuseBoxClick();
    void FactoryButClick();

    // source lists and the main C file
    void AddCButClick();
    void AddAsmButClick();
    void DelCButClick();
    void DelAsmButClick();
    void AddCFile();
    void AddAsmFile();
    void DelCFile();
    void DelAsmFile();
    void SpeedButton2Click();
    void SpeedButton5Click();
    void TargetDblClick();
    void addSourceFile(FileDialog& dialog, QListWidget* list, std::string (*listEntry)(std::string_view));

    // programmer page and auxiliary commands
    void Lpt11Click();
    void Lpt21Click();
    void Lpt41Click();
    void Lpt42Click();
    void Comm11Click();
    void Comm21Click();
    void Comm31Click();
    void Comm41Click();
    void BitBtn2Click();
    void SiteLabelClick();
    void About1Click();
    // Hands a file or address to the desktop; throws naming it when the desktop cannot open it.
    void openOnDesktop(const QString& pathOrAddress);

    // makefile
    void BitBtn1Click();
    void BitBtn3Click();
    void MakeMakefile();

    // projects and history
    void New1Click();
    void Load1Click();
    void Save1Click();
    void SaveAs1Click();
    void MyReloadHandler(int slot);
    void LoadProject(const std::string& fileName);
    void SaveProject(const std::string& fileName);
    void LoadHistory();
    void BuildHistoryMenu();
    void UpdateHistory();
    void SaveHistory();
    // The one reading of the controls into a project, and the one showing of a project in them.
    kestrane::Project projectFromControls() const;
    void showProject(const kestrane::Project& project, int microRow);
    // The title names the project file; its "[*]" mark shows while the controls differ from the
    // project as last loaded or saved.
    void showTitle();
    void showModified();

    UiServices& ui_;
    const QString programFilePath_;
    WindowState state_;
    bool painted_ = false;
    // Start-up loads the first processor and then, mostly, the project's own: the first is shown
    // only if start-up ends with it still loaded.
    bool holdProcessorDisplay_ = false;
    bool processorUnshown_ = false;

    std::unique_ptr<MainMenu> menu_;
    std::unique_ptr<RecentProjectsMenu> recentProjects_;
    FilesPage* files_ = nullptr;
    ProgrammerPage* programmer_ = nullptr;
    MakefilePage* makefile_ = nullptr;
    BottomPanel* bottom_ = nullptr;
    TAboutForm* AboutForm = nullptr;

    // Dialogs, which keep their directory and file name between uses.
    FileDialog OpenDialog1{FileDialog::Open, QStringLiteral("*.c"), {}, {}, {}};
    FileDialog OpenDialog2{FileDialog::Open, QStringLiteral("*.s"), {}, {}, {}};
    FileDialog POpenDialog{FileDialog::Open, QStringLiteral("*.Prj"), {}, {}, {}};
    FileDialog PSaveDialogue{FileDialog::Save, QStringLiteral("*.Prj"), {}, {}, QStringLiteral("Prj")};
    FileDialog SaveDialog1{FileDialog::Save, QStringLiteral("makefile"), {}, {}, {}};
};
