#include "app/listboxes.h"

#include "app/shownbytes.h"

#include <QListWidget>

int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void selectRow(QListWidget* list, int row)
{
    if (row >= 0 && row < list->count()) {
        list->setCurrentRow(row);
        return;
    }
    list->setCurrentRow(-1);
    list->clearSelection();
}

void removeSelected(QListWidget* list)
{
    int row = selectedRow(list);
    if (row == -1)
        return;
    delete list->takeItem(row);
    if (row >= list->count())
        --row;
    selectRow(list, row);
}

void selectLast(QListWidget* list)
{
    selectRow(list, list->count() - 1);
}

std::vector<std::string> entriesOf(const QListWidget* list)
{
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(list->item(i)->text().toStdString());
    return entries;
}

void fillList(QListWidget* list, const std::vector<std::string>& entries)
{
    list->clear();
    for (const std::string& entry : entries)
        list->addItem(shownText(entry));
}
