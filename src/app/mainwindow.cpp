// The window's construction, the wiring of its controls to their handlers, the error guard,
// start-up and shut-down.
#include "app/mainwindow.h"

#include "app/aboutform.h"
#include "app/bottompanel.h"
#include "app/controlbuilders.h"
#include "app/filespage.h"
#include "app/mainmenu.h"
#include "app/makefilepage.h"
#include "app/outputpanel.h"
#include "actions/chipaction.h"
#include "actions/toolaction.h"
#include "app/programmerpage.h"
#include "app/serialmonitor.h"
#include "app/windowgeometry.h"
#include "micro/processorlist.h"
#include "project/avrdudeprogrammers.h"
#include "project/firststart.h"
#include "project/processorchoice.h"
#include "project/project.h"
#include "project/windowplacement.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <array>
#include <exception>
#include <optional>
#include <utility>

TForm1::TForm1(const QString& programFilePath, UiServices& ui, QWidget* parent)
    : QMainWindow(parent)
    , ui_(ui)
    , programFilePath_(programFilePath)
{
    setObjectName(QStringLiteral("Form1"));
    showTitle();

    menu_ = new MainMenu(menuBar(), this);
    auto* central = new QWidget(this);
    auto* pages = named(new QTabWidget(central), "PageControl1");
    files_ = new FilesPage(pages);
    programmer_ = new ProgrammerPage(pages);
    makefile_ = new MakefilePage(pages);
    pages->addTab(files_, QStringLiteral("Files"));
    pages->addTab(programmer_, QStringLiteral("Programmer"));
    pages->addTab(makefile_, QStringLiteral("Makefile"));
    pages->setCurrentIndex(0);
    bottom_ = new BottomPanel(central);
    // The output of Build, Program and Clean under the pages, shown from the first action on; the
    // user sizes the two.
    auto* split = named(new QSplitter(Qt::Vertical, central), "OutputSplitter");
    outputSplitter_ = split;
    split->addWidget(pages);
    output_ = new OutputPanel(split);
    split->addWidget(output_);
    split->setStretchFactor(0, 1);
    split->setChildrenCollapsible(false);
    output_->hide();
    action_ = makeActionRunner();
    chip_ = makeChipRunner();
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(split, 1);
    layout->addWidget(bottom_);
    setCentralWidget(central);
    // Under the pages, shown when asked for; the monitor in it is made then.
    monitorPanel_ = named(new QDockWidget(QStringLiteral("Serial Monitor"), this), "SerialMonitorPanel");
    addDockWidget(Qt::BottomDockWidgetArea, monitorPanel_);
    monitorPanel_->hide();

    // Every start after the first finds the window's size and place in "Settings.ini": only the
    // first works out a size, from the Programmer page, which is otherwise made after the first frame.
    const std::optional<kestrane::WindowPlacement> placement = storedPlacement();
    if (!placement) {
        programmer_->build();
        resize(firstWindowSize(*this, *programmer_));
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }

    connectHandlers();
    guard([this] { FormCreate(); });
    guard([this] { loadBoardPresets(); });
    if (placement)
        applyPlacement(*this, *placement);
    AboutForm = new TAboutForm(this);
}

// A running action ends with the window: its whole process group is stopped.
TForm1::~TForm1() = default;

bool TForm1::guard(const std::function<void()>& handler)
{
    bool done = false;
    try {
        handler();
        done = true;
    } catch (const std::exception& error) {
        ui_.showError(this, QString::fromStdString(error.what()));
    } catch (...) {
        ui_.showError(this, QStringLiteral("Unexpected error"));
    }
    showModified();
    return done;
}

void TForm1::connectHandlers()
{
    // Every choice of a processor, by mouse or keyboard, loads it; one that fails to load leaves
    // the list on the processor still loaded, so the list never shows one processor while the
    // fuses and the makefile use another.
    connect(files_, &FilesPage::processorChosen, this, [this] {
        if (!guard([this] { MicroBoxClick(); }))
            files_->returnToLoadedProcessor();
    });
    runOn(files_, &FilesPage::mainFileChoiceRequested, &TForm1::TargetDblClick);
    runOn(files_, &FilesPage::addCFileRequested, &TForm1::AddCButClick);
    runOn(files_, &FilesPage::removeCFileRequested, &TForm1::DelCButClick);
    runOn(files_, &FilesPage::addAsmFileRequested, &TForm1::AddAsmButClick);
    runOn(files_, &FilesPage::removeAsmFileRequested, &TForm1::DelAsmButClick);
    runOn(files_, &FilesPage::addIncludeDirectoryRequested, &TForm1::SpeedButton2Click);
    runOn(files_, &FilesPage::removeIncludeDirectoryRequested, &TForm1::SpeedButton5Click);

    connect(programmer_, &ProgrammerPage::fuseOptionChosen, this, [this](int line) {
        guard([this, line] { FuseBoxClick(line); });
    });
    runOn(programmer_, &ProgrammerPage::factoryBytesRequested, &TForm1::FactoryButClick);
    runOn(programmer_, &ProgrammerPage::diagramRequested, &TForm1::BitBtn2Click);

    runOn(bottom_, &BottomPanel::createMakefileRequested, &TForm1::BitBtn1Click);
    runOn(bottom_, &BottomPanel::saveMakefileRequested, &TForm1::BitBtn3Click);
    runOn(bottom_, &BottomPanel::homePageRequested, &TForm1::SiteLabelClick);
    runOn(bottom_, &BottomPanel::buildRequested, &TForm1::BuildClick);
    runOn(bottom_, &BottomPanel::programRequested, &TForm1::ProgramClick);
    runOn(bottom_, &BottomPanel::cleanRequested, &TForm1::CleanClick);
    runOn(menu_, &MainMenu::buildRequested, &TForm1::BuildClick);
    runOn(menu_, &MainMenu::programRequested, &TForm1::ProgramClick);
    runOn(menu_, &MainMenu::cleanRequested, &TForm1::CleanClick);
    runOn(programmer_, &ProgrammerPage::readChipRequested, &TForm1::ReadChipButtonClick);
    runOn(programmer_, &ProgrammerPage::writeChipRequested, &TForm1::WriteChipButtonClick);
    runOn(menu_, &MainMenu::readChipRequested, &TForm1::ReadChipButtonClick);
    runOn(menu_, &MainMenu::writeChipRequested, &TForm1::WriteChipButtonClick);
    runOn(output_, &OutputPanel::cancelRequested, &TForm1::CancelButtonClick);
    connect(output_, &OutputPanel::diagnosticChosen, this, [this](const QString& path, int line) {
        guard([this, &path, line] { openDiagnostic(path, line); });
    });

    runOn(menu_, &MainMenu::newRequested, &TForm1::New1Click);
    runOn(menu_, &MainMenu::loadRequested, &TForm1::Load1Click);
    runOn(menu_, &MainMenu::saveRequested, &TForm1::Save1Click);
    runOn(menu_, &MainMenu::saveAsRequested, &TForm1::SaveAs1Click);
    runOn(menu_, &MainMenu::quitRequested, &TForm1::Quit1Click);
    connect(menu_, &MainMenu::recentProjectChosen, this, [this](int slot) {
        guard([this, slot] { MyReloadHandler(slot); });
    });
    runOn(menu_, &MainMenu::addAsmFileRequested, &TForm1::AddAsmButClick);
    runOn(menu_, &MainMenu::addCFileRequested, &TForm1::AddCButClick);
    runOn(menu_, &MainMenu::deleteAsmFileRequested, &TForm1::DelAsmButClick);
    runOn(menu_, &MainMenu::deleteCFileRequested, &TForm1::DelCButClick);
    // The port menu's handlers, in the order of its entries (PortMenuEntries).
    static constexpr std::array<void (TForm1::*)(), PortMenuEntries.size()> portHandlers{
        &TForm1::Lpt11Click,
        &TForm1::Lpt21Click,
        &TForm1::Lpt41Click,
        &TForm1::Lpt42Click,
        &TForm1::Comm11Click,
        &TForm1::Comm21Click,
        &TForm1::Comm31Click,
        &TForm1::Comm41Click,
    };
    connect(menu_, &MainMenu::portEntryChosen, this, [this](int entry) {
        guard([this, entry] { (this->*portHandlers.at(static_cast<std::size_t>(entry)))(); });
    });
    runOn(menu_, &MainMenu::aboutRequested, &TForm1::About1Click);
    runOn(menu_, &MainMenu::serialMonitorRequested, &TForm1::showSerialMonitor);
    connect(
        menu_, &MainMenu::boardChosen, this, [this](int board) { guard([this, board] { applyBoardPreset(board); }); });

    // Edits without a handler of their own (drop-down lists, ticks, typing) show the mark as they
    // happen; guard() shows it after every handler.
    connect(files_, &FilesPage::edited, this, &TForm1::showModified);
    connect(programmer_, &ProgrammerPage::edited, this, &TForm1::showModified);
}

bool TForm1::event(QEvent* event)
{
    // The first frame is being painted: what follows it runs once the frame is out.
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        QTimer::singleShot(0, this, &TForm1::afterFirstFrame);
    }
    return QMainWindow::event(event);
}

void TForm1::FormCreate()
{
    state_.files = kestrane::AppFiles::forProgram(programFilePath_.toStdString());
    state_.fuses.clear();
    // What the fuse displays show until a description loads, and what a close then stores.
    state_.fuses.setBytes({255, 255, 255, 255, 255});
    // The design state counts as unchanged until a project is read.
    state_.storedProject = projectFromControls();
    LoadHistory();
    state_.projectFileName.clear();
    fillProcessorList();
    holdingStandInProcessor_ = true;
    try {
        LoadMicro();
        holdingStandInProcessor_ = false;
        loadSettings();
    } catch (...) {
        holdingStandInProcessor_ = false;
        // What went wrong first is what is reported; the stand-in failing too changes nothing then.
        try {
            loadStandInProcessor();
        } catch (...) {
        }
        throw;
    }
    loadStandInProcessor();
}

void TForm1::loadStandInProcessor()
{
    if (const std::optional<int> row = std::exchange(standInProcessor_, std::nullopt))
        loadProcessor(*row);
}

void TForm1::loadSettings()
{
    const std::string settings = state_.files.settingsFile();
    if (!QFileInfo::exists(QString::fromStdString(settings))) {
        showFirstStart();
        return;
    }
    // A load that fails late (a directory gone) has shown the settings: the project is named all the same.
    try {
        LoadProject(settings);
    } catch (...) {
        reopenKeptProject();
        throw;
    }
    reopenKeptProject();
}

void TForm1::showFirstStart()
{
    const std::vector<std::string> names = kestrane::processorNames(state_.processors);
    const kestrane::Project project = kestrane::firstStartProject(names);
    showProject(project, kestrane::chooseProcessor(project, names).position);
    state_.settingsLoaded = true;
    files_->moveBrowserToTargetDirectory();
}

// A kept name that cannot be used (the file gone or unreadable) leaves the window without a
// project, as a start from an older "Settings.ini" does: nothing to report.
void TForm1::reopenKeptProject()
{
    try {
        const std::string settings = state_.files.settingsFile();
        const std::string kept = kestrane::loadOpenProjectFile(settings);
        if (kept.empty() || !QFileInfo(QFile::decodeName(QByteArray::fromStdString(kept))).isFile())
            return;
        const kestrane::Project project = kestrane::loadProjectFile(kept);
        state_.projectFileName = kept;
        POpenDialog.fileName = PSaveDialogue.fileName = QString::fromStdString(kept);
        // The window holds what the last close kept, which may be changes the user chose not to
        // save: the mark shows while they differ from the file.
        if (project != kestrane::loadProjectFile(settings))
            state_.storedProject = project;
        showTitle();
    } catch (const std::exception&) {
    }
}

// One entry per description file in AppDir, the first selected. The window keeps each file's
// name as the directory listing gave it, whatever its letter case, for loading; the entries are
// added in one step.
void TForm1::fillProcessorList()
{
    state_.processors = kestrane::listDescriptionFiles(state_.files.appDir);
    QStringList names;
    names.reserve(static_cast<qsizetype>(state_.processors.size()));
    for (const kestrane::DescriptionFile& description : state_.processors)
        names << QString::fromStdString(description.processor);
    files_->showProcessors(names);
}

// Where the window stood at the last close. A "Settings.ini" that can't be read leaves the first
// size: FormCreate reports it, or stops before reading it for another fault it reports.
std::optional<kestrane::WindowPlacement> TForm1::storedPlacement() const
{
    try {
        return kestrane::loadWindowPlacement(
            kestrane::AppFiles::forProgram(programFilePath_.toStdString()).settingsFile());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void TForm1::askAvrdude()
{
    // Found here, not on the worker, so that the PATH of the moment counts.
    const std::string avrdude = kestrane::findAvrdude();
    auto* answer = new QFutureWatcher<kestrane::AvrdudeProgrammers>(this);
    connect(answer, &QFutureWatcherBase::finished, this, [this, answer] {
        programmer_->showAvrdudeProgrammers(answer->result());
        answer->deleteLater();
        // Only now: while avrdude starts, this process is copied for it, and the page's making
        // would wait on the copy many times over on a busy machine.
        programmer_->buildWhenIdle();
        QTimer::singleShot(0, makefile_, [this] { makefile_->build(); });
    });
    answer->setFuture(QtConcurrent::run(kestrane::askAvrdudeProgrammers, avrdude, kestrane::AvrdudeTimeLimit));
}

// The serial ports (a scan of the system's devices, on a worker thread) only add entries to the
// hidden Programmer page's port list, which looks for them again whenever it opens. avrdude reads
// its whole configuration to list its programmers: on a machine of two cores either would take the
// processor from the first frame. The Programmer page is made in the idle time once avrdude has
// answered, so that its first showing only shows it.
void TForm1::afterFirstFrame()
{
    programmer_->listSerialPorts();
    askAvrdude();
}

void TForm1::FormClose()
{
    SaveHistory();
    if (state_.settingsLoaded)
        saveSettings();
    else
        replaceUnloadedSettings();
    state_.fuses.clear();
}

// SaveProject of "Settings.ini", with the window's size and place in the same save.
void TForm1::saveSettings()
{
    kestrane::saveSettingsFile(
        state_.files.settingsFile(), projectFromControls(), placementOf(*this), state_.projectFileName);
    UpdateHistory();
}

// After a start-up that stopped before "Settings.ini" was read, the window shows none of it (and
// the file may be unreadable): it is replaced by the window's state only when the user says so.
void TForm1::replaceUnloadedSettings()
{
    const std::string settings = state_.files.settingsFile();
    const QString path = QString::fromStdString(settings);
    if (QFileInfo::exists(path)
        && !ui_.askYesNo(this,
                         QStringLiteral("Kestrane did not load the settings in %1 when it started, so this "
                                        "window does not show them.\n\nReplace that file with what the "
                                        "window shows now?")
                             .arg(QDir::toNativeSeparators(path))))
        return;
    kestrane::replaceSettingsFile(settings, projectFromControls(), placementOf(*this), state_.projectFileName);
}

// Quitting is closing the window, with all that a close stores.
void TForm1::Quit1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing stops a running action, but only when the user says so; the window's end stops it.
    if (anythingRunning()
        && !ui_.askYesNo(this,
                         QStringLiteral("A build, upload or clean is still running. Stop it and close the "
                                        "window?"))) {
        event->ignore();
        return;
    }
    // A window without a project file keeps its state in "Settings.ini" alone, which the close
    // writes: only a named project has changes a close would leave unsaved.
    bool mayClose = true;
    if (!state_.projectFileName.empty())
        guard([this, &mayClose] { mayClose = mayDropUnsavedChanges(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // The window can always be closed: when storing its state fails, the user decides.
    if (guard([this] { FormClose(); })
        || ui_.askYesNo(this, QStringLiteral("The settings could not be saved. Close without saving?"))) {
        event->accept();
        return;
    }
    event->ignore();
}
