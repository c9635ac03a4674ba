#pragma once

#include <QListWidget>

#include <string>
#include <vector>

// The texts of a list's entries, in list order.
inline std::vector<std::string> listEntries(const QListWidget* list)
{
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(list->item(i)->text().toStdString());
    return entries;
}
