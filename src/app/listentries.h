#pragma once

#include <QListWidget>

#include <string>
#include <vector>

// The one selected position, -1 when nothing is selected. The current row alone is no
// selection: the keyboard focus can rest on a row the user never chose.
inline int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// Selects a position; one that names no entry leaves nothing selected.
inline void selectRow(QListWidget* list, int row)
{
    if (row >= 0 && row < list->count()) {
        list->setCurrentRow(row);
        return;
    }
    list->setCurrentRow(-1);
    list->clearSelection();
}

// The texts of a list's entries, in list order.
inline std::vector<std::string> listEntries(const QListWidget* list)
{
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(list->item(i)->text().toStdString());
    return entries;
}
