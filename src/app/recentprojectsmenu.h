#pragma once

#include "project/history.h"

#include <functional>
#include <vector>

class QAction;
class QMenu;

// The six recent-project entries at the end of the Project menu, "0) path" to "5) path", built
// anew from the list whenever it changes. Choosing an entry calls back with its slot.
class RecentProjectsMenu {
public:
    RecentProjectsMenu(QMenu* menu, std::function<void(int slot)> chosen);

    void show(const kestrane::PastProjectList& projects);

private:
    QMenu* menu_;
    std::function<void(int slot)> chosen_;
    std::vector<QAction*> entries_;
};
