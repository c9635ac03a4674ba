#pragma once

#include "project/history.h"

#include <functional>
#include <vector>

class QAction;
class QMenu;

// The recent-project entries of the Project menu, "0) path" up to "5) path", one for each project
// the list names (none for an empty slot), in front of a given entry, built anew from the list
// whenever it changes. Choosing an entry calls back with its slot in the list.
class RecentProjectsMenu {
public:
    RecentProjectsMenu(QMenu* menu, QAction* before, std::function<void(int slot)> chosen);

    void show(const kestrane::PastProjectList& projects);

private:
    QMenu* menu_;
    QAction* before_;
    std::function<void(int slot)> chosen_;
    std::vector<QAction*> entries_;
};
