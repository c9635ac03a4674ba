#pragma once

#include <string>
#include <vector>

class QListWidget;

// List boxes as the window uses them: one selected entry at most, entries as text lines.

// The one selected position, -1 when nothing is selected. The current row alone is no
// selection: the keyboard focus can rest on a row the user never chose.
int selectedRow(const QListWidget* list);
// Selects a position; one that names no entry leaves nothing selected.
void selectRow(QListWidget* list, int row);
// Removes the selected entry; the entry that moves into its place, or else the new last one,
// becomes the selection. With nothing selected nothing changes.
void removeSelected(QListWidget* list);
void selectLast(QListWidget* list);

// The entries' texts in list order, and the list filled with entries a project holds (shown as
// shownbytes.h shows them).
std::vector<std::string> entriesOf(const QListWidget* list);
void fillList(QListWidget* list, const std::vector<std::string>& entries);
