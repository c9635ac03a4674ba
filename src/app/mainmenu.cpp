/*
 * Builds the window's menu bar once, in the constructor, and turns a chosen entry into a signal,
 * so that no work of the application is done here. Entries with a fixed meaning go through
 * addCommand(), which ties the action to a signal without arguments; ports, boards and recent
 * projects send a position instead, which the receiver looks up in its own list. The board and
 * recent-project entries are filled in later, through showBoards() and showRecentProjects(), and
 * enableActions() switches the Build menu as a whole.
 */
#include "app/mainmenu.h"

#include "app/controlbuilders.h"
#include "app/recentprojectsmenu.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// The platform's keys for a standard command, or the given ones where the platform has none
// (Windows has no "Save As" or "Quit" key).
QList<QKeySequence> keysFor(QKeySequence::StandardKey command, QKeyCombination otherwise)
{
    // A platform can bind several keys to one command; the whole list is returned, and
    // setShortcuts() makes each of them work.
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    if (keys.isEmpty())
        keys << QKeySequence(otherwise);
    return keys;
}

} // namespace

MainMenu::MainMenu(QMenuBar* bar, QObject* parent)
    : QObject(parent)
{
    // The order of these calls is the order of the menus in the bar.
    addProjectMenu(bar);
    addFileMenu(bar);
    addProgrammerMenu(bar);
    addBoardMenu(bar);
    addBuildMenu(bar);
    // An action placed directly in the bar, without a menu: one click sends the signal.
    QAction* about = named(bar->addAction(QStringLiteral("&About")), "About1");
    connect(about, &QAction::triggered, this, &MainMenu::aboutRequested);
}

// Defined here, where RecentProjectsMenu is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
MainMenu::~MainMenu() = default;

QAction* MainMenu::addCommand(QMenu* menu, const char* designerName, const char* caption, void (MainMenu::*signal)())
{
    QAction* entry = named(menu->addAction(QString::fromLatin1(caption)), designerName);
    // Signal to signal: the action's "checked" argument is dropped, as the target signals take
    // none.
    connect(entry, &QAction::triggered, this, signal);
    return entry;
}

void MainMenu::addProjectMenu(QMenuBar* bar)
{
    QMenu* menu = named(bar->addMenu(QStringLiteral("&Project")), "Project1");
    addCommand(menu, "New1", "&New", &MainMenu::newRequested)
        ->setShortcuts(keysFor(QKeySequence::New, Qt::CTRL | Qt::Key_N));
    addCommand(menu, "Load1", "&Load", &MainMenu::loadRequested)
        ->setShortcuts(keysFor(QKeySequence::Open, Qt::CTRL | Qt::Key_O));
    addCommand(menu, "Save1", "&Save", &MainMenu::saveRequested)
        ->setShortcuts(keysFor(QKeySequence::Save, Qt::CTRL | Qt::Key_S));
    addCommand(menu, "SaveAs1", "Save &As", &MainMenu::saveAsRequested)
        ->setShortcuts(keysFor(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // The recent projects go in front of this separator, from position 4 on.
    QAction* quitSeparator = menu->addSeparator();
    // Made after the separator, which it needs as the place to insert before. New, Load, Save and
    // Save As hold positions 0 to 3.
    recentProjects_ =
        std::make_unique<RecentProjectsMenu>(menu, quitSeparator, [this](int slot) { emit recentProjectChosen(slot); });
    addCommand(menu, "Quit1", "&Quit", &MainMenu::quitRequested)
        ->setShortcuts(keysFor(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));
}

void MainMenu::addFileMenu(QMenuBar* bar)
{
    QMenu* menu = named(bar->addMenu(QStringLiteral("&File")), "File1");
    QMenu* add = named(menu->addMenu(QStringLiteral("&Add")), "Add1");
    addCommand(add, "Asmfile1", "&Asm file", &MainMenu::addAsmFileRequested);
    addCommand(add, "Cfile1", "&C file", &MainMenu::addCFileRequested);
    QMenu* remove = named(menu->addMenu(QStringLiteral("&Delete")), "Delete1");
    addCommand(remove, "Asmfile2", "&Asm file", &MainMenu::deleteAsmFileRequested);
    addCommand(remove, "Cfile2", "&C file", &MainMenu::deleteCFileRequested);
}

void MainMenu::addBuildMenu(QMenuBar* bar)
{
    buildMenu_ = named(bar->addMenu(QStringLiteral("B&uild")), "BuildMenu");
    addCommand(buildMenu_, "BuildEntry", "&Build", &MainMenu::buildRequested)->setShortcut(Qt::CTRL | Qt::Key_B);
    addCommand(buildMenu_, "ProgramEntry", "&Program", &MainMenu::programRequested)->setShortcut(Qt::CTRL | Qt::Key_U);
    addCommand(buildMenu_, "CleanEntry", "&Clean", &MainMenu::cleanRequested);
    buildMenu_->addSeparator();
    addCommand(buildMenu_, "ReadChipEntry", "&Read Chip", &MainMenu::readChipRequested);
    addCommand(buildMenu_, "WriteChipEntry", "&Write Chip", &MainMenu::writeChipRequested);
}

void MainMenu::enableActions(bool enabled)
{
    // Goes over whatever the menu holds, so an entry added to it later is switched too. A disabled
    // action's shortcut is off as well: Ctrl+B does nothing during a run.
    for (QAction* entry : buildMenu_->actions())
        entry->setEnabled(enabled);
}

void MainMenu::addProgrammerMenu(QMenuBar* bar)
{
    QMenu* menu = named(bar->addMenu(QStringLiteral("P&rogrammer")), "Programmer1");
    QMenu* printer = named(menu->addMenu(QStringLiteral("&Printer")), "Port1");
    QMenu* serial = named(menu->addMenu(QStringLiteral("&Serial")), "Serial1");
    for (std::size_t i = 0; i < PortMenuEntries.size(); ++i) {
        const PortMenuEntry& port = PortMenuEntries[i];
        QMenu* under = port.submenu == PortMenuEntry::Printer ? printer : serial;
        QAction* entry = named(under->addAction(QString::fromLatin1(port.caption)), port.designerName);
        // The position is captured by value and counts through both submenus: "Comm&1", first
        // under Serial, sends 4.
        connect(entry, &QAction::triggered, this, [this, i] { emit portEntryChosen(static_cast<int>(i)); });
    }
    addCommand(menu, "ShowSerialMonitor", "Serial &Monitor", &MainMenu::serialMonitorRequested);
}

void MainMenu::addBoardMenu(QMenuBar* bar)
{
    boards_ = named(bar->addMenu(QStringLiteral("&Board")), "BoardMenu");
}

void MainMenu::showBoards(const QStringList& names, const QString& note)
{
    // Deletes the former entries along with their connections, so a repeated call leaves no stale
    // positions behind.
    boards_->clear();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // '&' in a board's name is a letter of the name, not an access key.
        QAction* entry = boards_->addAction(QString(names[i]).replace(QLatin1Char('&'), QStringLiteral("&&")));
        connect(entry, &QAction::triggered, this, [this, i] { emit boardChosen(static_cast<int>(i)); });
    }
    // The note comes last and has no connection, so it shifts no board's position.
    if (!note.isEmpty())
        boards_->addAction(QString(note).replace(QLatin1Char('&'), QStringLiteral("&&")))->setEnabled(false);
}

void MainMenu::showRecentProjects(const kestrane::PastProjectList& projects)
{
    recentProjects_->show(projects);
}
