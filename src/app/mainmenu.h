#pragma once

class QAction;
class QMenu;
class QMenuBar;

// The menu bar's entries under their designer names, with the desktop's usual shortcuts. The
// recent-project entries between "Save &As" and the separator before "&Quit" are RecentProjectsMenu's.
struct MainMenu {
    explicit MainMenu(QMenuBar* bar);

    QMenu* Project1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Load1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* quitSeparator = nullptr;
    QAction* Quit1 = nullptr;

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
};
