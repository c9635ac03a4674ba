#pragma once

#include <QSize>
#include <QString>

// The child side of the start-up benchmark: starts a window as the program does and prints, on
// one line of standard output, when its first frame was painted and the event loop went idle
// (steady clock, nanoseconds since its epoch), the main thread's CPU time until the window
// settled, whether the MIME database was loaded, and the window's size at its first frame.
// BareQt: an empty window of Kestrane's size. TextQt: the same with one line of text, which pays
// for the font system's start as every window with text does. MenuQt: a plain window as a user
// sees one, with a menu bar of Kestrane's menus above the line of text.
enum class ProbedWindow { BareQt, TextQt, MenuQt, Kestrane };

// programFile: for the Kestrane window, the program file whose directory is AppDir. size: the
// other windows' size.
int runWindowProbe(int argc, char* argv[], ProbedWindow window, const QString& programFile, QSize size);

// The Kestrane window's event-loop stalls: a 1 ms timer runs on its main thread, and for each
// step (start-up from the first idle frame on, the Programmer page's first showing, opening its
// Port list, switching pages, loading projectFile) one line "step=NAME gap=NS gapcpu=NS cpu=NS
// cpugap=NS" gives the longest time between two ticks with the main thread's CPU time within it,
// and the most CPU time between two ticks with the time it took.
int runStallProbe(int argc, char* argv[], const QString& programFile, const QString& projectFile);
