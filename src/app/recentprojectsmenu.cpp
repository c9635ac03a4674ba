#include "app/recentprojectsmenu.h"

#include <QAction>
#include <QMenu>

RecentProjectsMenu::RecentProjectsMenu(QMenu* menu, QAction* before, std::function<void(int slot)> chosen)
    : menu_(menu)
    , before_(before)
    , chosen_(std::move(chosen))
{
}

void RecentProjectsMenu::show(const kestrane::PastProjectList& projects)
{
    for (QAction* entry : entries_) {
        menu_->removeAction(entry);
        // The entry may be the one whose click is running now.
        entry->deleteLater();
    }
    entries_.clear();
    // Empty slots get no entry; the entries are numbered as they are shown.
    int shown = 0;
    for (int slot = 0; slot < kestrane::HistorySize; ++slot) {
        const std::string& path = projects[static_cast<std::size_t>(slot)];
        if (path.empty())
            continue;
        const std::string caption = kestrane::historyCaption(shown++, path);
        // '&' in a path is a letter of the path, not an access key.
        const QString text = QString::fromStdString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* entry = new QAction(text, menu_);
        QObject::connect(entry, &QAction::triggered, menu_, [this, slot] { chosen_(slot); });
        menu_->insertAction(before_, entry);
        entries_.push_back(entry);
    }
}
