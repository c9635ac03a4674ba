#pragma once

#include "project/history.h"

#include <functional>
#include <vector>

class QAction;
class QMenu;

// The six recent-project entries of the Project menu, "0) path" to "5) path", in front of a given
// entry, built anew from the list whenever it changes. Choosing an entry calls back with its slot.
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
