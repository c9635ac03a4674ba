#pragma once

#include <QString>

// The child side of the start-up benchmark: starts a window as the program does and prints, on
// one line of standard output, when its first frame was painted and the event loop went idle
// (steady clock, nanoseconds since its epoch), the main thread's CPU time until the window
// settled, and whether the MIME database was loaded.
// BareQt: an empty window of Kestrane's size. TextQt: the same with one line of text, which pays
// for the font system's start as every window with text does. MenuQt: a plain window as a user
// sees one, with a menu bar of Kestrane's menus above the line of text.
enum class ProbedWindow { BareQt, TextQt, MenuQt, Kestrane };

// programFile: for the Kestrane window, the program file whose directory is AppDir.
int runWindowProbe(int argc, char* argv[], ProbedWindow window, const QString& programFile);
