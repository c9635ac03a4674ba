#pragma once

#include <QStringList>

// The names of the directories in a directory, as the tree shows them: hidden ones left out,
// links to directories kept, in the tree's order (natural, case-insensitive names). Asks the file
// system for each entry's type only where the directory's listing does not give it, so a folder of
// many files costs its listing, not a look at every file. An unreadable or vanished directory
// lists nothing. Safe to call from any thread.
QStringList listSubdirectories(const QString& path);
