#pragma once

#include <string>

namespace kestrane {

// A project file stores its programmer and its port twice: by name, which wins when it is there,
// and by position in the window's list, which readers from before the names use. Positions are
// applied as a list applies them (project/choices.h).

// What a stored position names: the programmer's avrdude id, or the port; empty for -1 (nothing
// selected), and the list's first entry for a position the list lacks.
std::string programmerAt(int position);
std::string portAt(int position);

// The position stored beside a name: its entry's, or -1 (nothing selected) for a name the list
// lacks (a serial device, a typed port), so that an old reader shows none rather than a wrong one.
int storedProgrammerPosition(const std::string& id);
int storedPortPosition(const std::string& port);

} // namespace kestrane
