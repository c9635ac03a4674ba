// The window's construction, the wiring of its controls to their handlers, the error guard,
// start-up and shut-down.
#include "app/mainwindow.h"

#include "app/aboutform.h"
#include "app/bottompanel.h"
#include "app/controlbuilders.h"
#include "app/filespage.h"
#include "app/fuselistwidget.h"
#include "app/mainmenu.h"
#include "app/makefilepage.h"
#include "app/portcombobox.h"
#include "app/programmerpage.h"
#include "app/recentprojectsmenu.h"
#include "app/singlechoicelist.h"
#include "app/targetedit.h"
#include "app/windowgeometry.h"
#include "micro/processorlist.h"
#include "project/avrdudeprogrammers.h"
#include "project/project.h"
#include "version.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFutureWatcher>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <exception>

TForm1::TForm1(const QString& programFilePath, UiServices& ui, QWidget* parent)
    : QMainWindow(parent)
    , ui_(ui)
    , programFilePath_(programFilePath)
{
    setObjectName(QStringLiteral("Form1"));
    showTitle();

    menu_ = std::make_unique<MainMenu>(menuBar());
    recentProjects_ = std::make_unique<RecentProjectsMenu>(
        menu_->Project1, menu_->quitSeparator, [this](int slot) { guard([this, slot] { MyReloadHandler(slot); }); });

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
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pages, 1);
    layout->addWidget(bottom_);
    setCentralWidget(central);

    resize(firstWindowSize(*this, *programmer_));
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    connectHandlers();
    watchProjectControls();
    guard([this] { FormCreate(); });
    restorePlacement();
    AboutForm = new TAboutForm(this);
}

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

void TForm1::connectHandler(QAction* action, void (TForm1::*handler)())
{
    connect(action, &QAction::triggered, this, [this, handler] { guard([this, handler] { (this->*handler)(); }); });
}

void TForm1::connectHandlers()
{
    const auto run = [this](void (TForm1::*handler)()) {
        return [this, handler] { guard([this, handler] { (this->*handler)(); }); };
    };
    // Every choice of a processor, by mouse or keyboard, loads it; one that fails to load leaves
    // the list on the processor still loaded, so the list never shows one processor while the
    // fuses and the makefile use another.
    connect(files_->MicroBox, &SingleChoiceList::choiceMade, this, [this] {
        if (!guard([this] { MicroBoxClick(); }))
            files_->MicroBox->returnToKept();
    });
    connect(programmer_->FuseBox, &QListWidget::itemClicked, this, run(&TForm1::FuseBoxClick));
    connect(programmer_->FactoryBut, &QPushButton::clicked, this, run(&TForm1::FactoryButClick));
    connect(files_->Target, &TargetEdit::chooseRequested, this, run(&TForm1::TargetDblClick));
    connect(files_->AddCBut, &QToolButton::clicked, this, run(&TForm1::AddCButClick));
    connect(files_->DelCBut, &QToolButton::clicked, this, run(&TForm1::DelCButClick));
    connect(files_->AddAsmBut, &QToolButton::clicked, this, run(&TForm1::AddAsmButClick));
    connect(files_->DelAsmBut, &QToolButton::clicked, this, run(&TForm1::DelAsmButClick));
    connect(files_->SpeedButton2, &QToolButton::clicked, this, run(&TForm1::SpeedButton2Click));
    connect(files_->SpeedButton5, &QToolButton::clicked, this, run(&TForm1::SpeedButton5Click));
    connect(programmer_->BitBtn2, &QPushButton::clicked, this, run(&TForm1::BitBtn2Click));
    connect(bottom_->BitBtn1, &QPushButton::clicked, this, run(&TForm1::BitBtn1Click));
    connect(bottom_->BitBtn3, &QPushButton::clicked, this, run(&TForm1::BitBtn3Click));
    bottom_->SiteLabel->installEventFilter(this);
    programmer_->FuseBox->installEventFilter(this); // Enter or Space clicks the line the keyboard is on

    connectHandler(menu_->New1, &TForm1::New1Click);
    connectHandler(menu_->Load1, &TForm1::Load1Click);
    connectHandler(menu_->Save1, &TForm1::Save1Click);
    connectHandler(menu_->SaveAs1, &TForm1::SaveAs1Click);
    connectHandler(menu_->Quit1, &TForm1::Quit1Click);
    connectHandler(menu_->Asmfile1, &TForm1::AddAsmButClick);
    connectHandler(menu_->Cfile1, &TForm1::AddCButClick);
    connectHandler(menu_->Asmfile2, &TForm1::DelAsmButClick);
    connectHandler(menu_->Cfile2, &TForm1::DelCButClick);
    connectHandler(menu_->Lpt11, &TForm1::Lpt11Click);
    connectHandler(menu_->Lpt21, &TForm1::Lpt21Click);
    connectHandler(menu_->Lpt41, &TForm1::Lpt41Click);
    connectHandler(menu_->Lpt42, &TForm1::Lpt42Click);
    connectHandler(menu_->Comm11, &TForm1::Comm11Click);
    connectHandler(menu_->Comm21, &TForm1::Comm21Click);
    connectHandler(menu_->Comm31, &TForm1::Comm31Click);
    connectHandler(menu_->Comm41, &TForm1::Comm41Click);
    connectHandler(menu_->About1, &TForm1::About1Click);
}

// Controls the user changes without a handler (drop-down lists, ticks, typing) show the mark as they change;
// guard() shows it after every handler. A page's other edits changing too costs one comparison.
void TForm1::watchProjectControls()
{
    for (const QWidget* page : {static_cast<QWidget*>(files_), static_cast<QWidget*>(programmer_)}) {
        for (QComboBox* box : page->findChildren<QComboBox*>())
            connect(box, &QComboBox::currentIndexChanged, this, &TForm1::showModified);
        for (QCheckBox* box : page->findChildren<QCheckBox*>())
            connect(box, &QCheckBox::toggled, this, &TForm1::showModified);
        for (QLineEdit* edit : page->findChildren<QLineEdit*>())
            connect(edit, &QLineEdit::textChanged, this, &TForm1::showModified);
    }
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

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    QLabel* siteLabel = bottom_->SiteLabel;
    if (watched == siteLabel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && siteLabel->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        guard([this] { SiteLabelClick(); });
        return true;
    }
    if (watched == programmer_->FuseBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            guard([this] { FuseBoxClick(); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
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
    holdProcessorDisplay_ = true;
    try {
        LoadMicro();
        holdProcessorDisplay_ = false;
        LoadProject(state_.files.settingsFile());
    } catch (...) {
        holdProcessorDisplay_ = false;
        if (processorUnshown_)
            showProcessor();
        throw;
    }
    if (processorUnshown_)
        showProcessor();
}

// One entry per description file in AppDir, the first selected. The window keeps each file's
// name as the directory listing gave it, whatever its letter case, for loading; the entries are
// added in one step.
void TForm1::fillProcessorList()
{
    SingleChoiceList* microBox = files_->MicroBox;
    const QSignalBlocker quiet(microBox);
    microBox->clear();
    state_.processors = kestrane::listDescriptionFiles(state_.files.appDir);
    QStringList names;
    names.reserve(static_cast<qsizetype>(state_.processors.size()));
    for (const kestrane::DescriptionFile& description : state_.processors)
        names << QString::fromStdString(description.processor);
    microBox->addItems(names);
    microBox->setCurrentRow(microBox->count() > 0 ? 0 : -1);
}

// Where the window stood at the last close. A "Settings.ini" that can't be read leaves the first
// size: LoadProject has reported it, or start-up stopped before reading it.
void TForm1::restorePlacement()
{
    try {
        if (const auto placement = kestrane::loadWindowPlacement(state_.files.settingsFile()))
            applyPlacement(*this, *placement);
    } catch (const std::exception&) {
    }
}

void TForm1::askAvrdude()
{
    // Found here, not on the worker, so that the PATH of the moment counts.
    const std::string avrdude = kestrane::findAvrdude();
    auto* answer = new QFutureWatcher<kestrane::AvrdudeProgrammers>(this);
    connect(answer, &QFutureWatcherBase::finished, this, [this, answer] {
        state_.avrdude = answer->result();
        programmer_->showAvrdudeProgrammers(*state_.avrdude);
        answer->deleteLater();
    });
    answer->setFuture(QtConcurrent::run(kestrane::askAvrdudeProgrammers, avrdude, kestrane::AvrdudeTimeLimit));
}

// The serial ports (a scan of the system's devices) only add entries to the hidden Programmer page's
// port list, which looks for them again whenever it opens. avrdude reads its whole configuration to
// list its programmers: on a machine of two cores it would take the processor from the first frame.
void TForm1::afterFirstFrame()
{
    programmer_->PortBox->listSerialPorts();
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
    kestrane::saveSettingsFile(state_.files.settingsFile(), projectFromControls(), placementOf(*this));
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
    kestrane::replaceSettingsFile(settings, projectFromControls(), placementOf(*this));
}

// Quitting is closing the window, with all that a close stores.
void TForm1::Quit1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The window can always be closed: when storing its state fails, the user decides.
    if (guard([this] { FormClose(); })
        || ui_.askYesNo(this, QStringLiteral("The settings could not be saved. Close without saving?"))) {
        event->accept();
        return;
    }
    event->ignore();
}
