#pragma once

#include <QIcon>

// The pictures on the window's buttons and in its directory tree. The program draws them itself:
// the style's standard pictures are looked up in the desktop's icon theme first, and reading the
// theme's index costs more than the window's whole first frame has to spare.
enum class Picture {
    Folder,
    AddFile, // a folder with a plus: adds a file to a list
    Bin,
    ArrowUp,
    File,
    Save,
    Info,
    Clear, // empties a field
};

// The picture at the size the window's buttons and tree show it, sharp on a high-density screen.
// Each picture is drawn once and shared by every control that shows it.
QIcon sharedIcon(Picture picture);
