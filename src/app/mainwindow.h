#pragma once

#include "app/uiservices.h"
#include "micro/fuserecord.h"
#include "project/history.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class DirectoryBrowser;
class TargetEdit;
class TAboutForm;

namespace kestrane { struct Project; }

// The main window. Its controls hold the project; every command is one of its event handlers.
// Handlers may throw: the connections run them through guard(), which shows the error box.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // programFilePath: the program file, whose directory is AppDir. FormCreate runs at the end.
    TForm1(const QString& programFilePath, UiServices& ui, QWidget* parent = nullptr);
    ~TForm1() override;

    // Runs a handler; an exception it throws is shown in the error box and the window goes on.
    // Returns false when the handler failed.
    bool guard(const std::function<void()>& handler);

    // --- start-up and shut-down
    void FormCreate();
    void FormClose();

    // --- processor and fuses
    void MicroBoxClick();
    void LoadMicro();
    void ShowFuses();
    void FuseBoxClick();

    // --- source lists and target file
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

    // --- programmer page and auxiliary commands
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

    // --- makefile
    void BitBtn1Click();
    void BitBtn3Click();
    void MakeMakefile();

    // --- projects and history
    void New1Click();
    void Load1Click();
    void Save1Click();
    void SaveAs1Click();
    void MyReloadHandler();
    void LoadProject(const QString& fileName);
    void SaveProject(const QString& fileName);
    kestrane::Project projectFromControls() const;
    void LoadHistory();
    void BuildHistoryMenu();
    void UpdateHistory();
    void SaveHistory();

    // --- controls, under their designer names
    QTabWidget* PageControl1 = nullptr;
    QWidget* FilesPage = nullptr;
    QWidget* ProgrammerPage = nullptr;
    QWidget* MakefilePage = nullptr;

    QListWidget* MicroBox = nullptr;
    QComboBox* OptimizeBox = nullptr;
    QComboBox* CStdBox = nullptr;
    QComboBox* FormatBox = nullptr;
    TargetEdit* Target = nullptr;
    QListWidget* CCodeBox = nullptr;
    QListWidget* ACodeBox = nullptr;
    QListWidget* EDirBox = nullptr;
    DirectoryBrowser* DirectoryListBox1 = nullptr;
    QPlainTextEdit* DatVersion = nullptr;
    QToolButton* AddCBut = nullptr;
    QToolButton* DelCBut = nullptr;
    QToolButton* AddAsmBut = nullptr;
    QToolButton* DelAsmBut = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton5 = nullptr;

    QComboBox* PortBox = nullptr;
    QComboBox* ProgrammerBox = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QCheckBox* ProgAVer = nullptr;
    QCheckBox* ProgIVerbos = nullptr;
    QCheckBox* ProgWFlash = nullptr;
    QCheckBox* ProgWEEProm = nullptr;
    QCheckBox* ProgNoReset = nullptr;
    QCheckBox* ProgECC = nullptr;
    QLineEdit* HighFuse = nullptr;
    QLineEdit* LowFuse = nullptr;
    QLineEdit* ExtFuse = nullptr;
    QLineEdit* BootFuse = nullptr;
    QLineEdit* HighFuseBin = nullptr;
    QLineEdit* LowFuseBin = nullptr;
    QLineEdit* ExtFuseBin = nullptr;
    QLineEdit* BootFuseBin = nullptr;
    QCheckBox* WrHFuse = nullptr;
    QCheckBox* WrLFuse = nullptr;
    QCheckBox* WrEFuse = nullptr;
    QCheckBox* WrBFuse = nullptr;
    QListWidget* FuseBox = nullptr;

    QPlainTextEdit* MakeEdit = nullptr;
    QLabel* SiteLabel = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;

    QMenu* Project1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Load1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Add1 = nullptr;
    QAction* Asmfile1 = nullptr;
    QAction* Cfile1 = nullptr;
    QMenu* Delete1 = nullptr;
    QAction* Asmfile2 = nullptr;
    QAction* Cfile2 = nullptr;
    QMenu* Programmer1 = nullptr;
    QMenu* Port1 = nullptr;
    QAction* Lpt11 = nullptr;
    QAction* Lpt21 = nullptr;
    QAction* Lpt41 = nullptr;
    QAction* Lpt42 = nullptr;
    QMenu* Serial1 = nullptr;
    QAction* Comm11 = nullptr;
    QAction* Comm21 = nullptr;
    QAction* Comm31 = nullptr;
    QAction* Comm41 = nullptr;
    QAction* About1 = nullptr;

    TAboutForm* AboutForm = nullptr;

    // --- dialogs, kept between uses
    FileDialog OpenDialog1{FileDialog::Open, QStringLiteral("*.c"), {}, {}};
    FileDialog OpenDialog2{FileDialog::Open, QStringLiteral("*.s"), {}, {}};
    FileDialog POpenDialog{FileDialog::Open, QStringLiteral("*.Prj"), {}, {}};
    FileDialog PSaveDialogue{FileDialog::Save, QStringLiteral("*.Prj"), {}, {}};
    FileDialog SaveDialog1{FileDialog::Save, QStringLiteral("makefile"), {}, {}};

    // --- state no control shows
    QString AppDir;            // program directory, ending in the separator
    QString StateDir;          // where Settings.ini and History.Lst are kept, ending in the separator
    QString TargDir;
    QString LastSrcDir;
    QString ProjectFileName;
    QString MicroName;
    kestrane::FuseBytes FuseBytes{0, 0, 0, 0, 0};
    kestrane::FuseStream FuseStream;
    std::vector<int> FuseLineMap = std::vector<int>(256, 0);
    kestrane::PastProjectList PastProjects;
    std::vector<QAction*> HistoryEntries;   // the six entries behind "Save &As"

    QString settingsFile() const { return StateDir + QStringLiteral("Settings.ini"); }
    QString historyFile() const { return StateDir + QStringLiteral("History.Lst"); }

    UiServices& ui() { return ui_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    void createFilesPage();
    void createProgrammerPage();
    void createMakefilePage();
    void createBottomPanel();
    void connectHandlers();
    void connectHandler(QAction* action, void (TForm1::*handler)());

    UiServices& ui_;
};
