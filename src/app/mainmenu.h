#pragma once

#include "project/choices.h"
#include "project/history.h"

#include <QObject>

#include <array>
#include <memory>
#include <string_view>

class QAction;
class QMenu;
class QMenuBar;
class RecentProjectsMenu;

// One entry of the port menu: it selects a fixed entry of the port list.
struct PortMenuEntry {
    enum Submenu { Printer, Serial };
    Submenu submenu;
    const char* designerName;
    const char* caption;
    std::string_view port;
};

// The port menu, top to bottom.
inline constexpr std::array<PortMenuEntry, 8> PortMenuEntries{{
    {PortMenuEntry::Printer, "Lpt11", "Lpt&1", kestrane::PortChoices[0]},
    {PortMenuEntry::Printer, "Lpt21", "Lpt&2", kestrane::PortChoices[1]},
    {PortMenuEntry::Printer, "Lpt41", "Lpt&3", kestrane::PortChoices[2]},
    {PortMenuEntry::Printer, "Lpt42", "Lpt&4", kestrane::PortChoices[3]},
    {PortMenuEntry::Serial, "Comm11", "Comm&1", kestrane::PortChoices[4]},
    {PortMenuEntry::Serial, "Comm21", "Comm&2", kestrane::PortChoices[5]},
    {PortMenuEntry::Serial, "Comm31", "Comm&3", kestrane::PortChoices[6]},
    {PortMenuEntry::Serial, "Comm41", "Comm&4", kestrane::PortChoices[7]},
}};

// The menu bar's entries under their designer names, with the desktop's usual shortcuts, and the
// recent-project entries between "Save &As" and the separator before "&Quit". Choosing an
// entry sends the signal that says what the user asked for.
class MainMenu : public QObject {
    Q_OBJECT
public:
    MainMenu(QMenuBar* bar, QObject* parent);
    ~MainMenu() override;

    void showRecentProjects(const kestrane::PastProjectList& projects);
    // The board presets' names, in the "&Board" menu in this order; a note, when given, as a last
    // entry that cannot be chosen.
    void showBoards(const QStringList& names, const QString& note = {});
    // Build, Program, Clean, Read Chip and Write Chip are off while one of them runs.
    void enableActions(bool enabled);

signals:
    void newRequested();
    void loadRequested();
    void saveRequested();
    void saveAsRequested();
    void quitRequested();
    // slot: the entry's position among the recent projects, 0 to 5.
    void recentProjectChosen(int slot);
    void addCFileRequested();
    void addAsmFileRequested();
    void deleteCFileRequested();
    void deleteAsmFileRequested();
    // entry: the position in PortMenuEntries.
    void portEntryChosen(int entry);
    void serialMonitorRequested();
    // board: the position of the preset among those showBoards() was given.
    void boardChosen(int board);
    void aboutRequested();
    void buildRequested();
    void programRequested();
    void cleanRequested();
    void readChipRequested();
    void writeChipRequested();

private:
    // The entry under its designer name; choosing it sends the signal.
    QAction* addCommand(QMenu* menu, const char* designerName, const char* caption, void (MainMenu::*signal)());
    void addProjectMenu(QMenuBar* bar);
    void addFileMenu(QMenuBar* bar);
    void addProgrammerMenu(QMenuBar* bar);
    void addBoardMenu(QMenuBar* bar);
    void addBuildMenu(QMenuBar* bar);

    std::unique_ptr<RecentProjectsMenu> recentProjects_;
    QMenu* boards_ = nullptr;
    QMenu* buildMenu_ = nullptr;
};
