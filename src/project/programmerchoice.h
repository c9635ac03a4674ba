#pragma once

#include <string>

namespace kestrane {

struct Project;

// Which programmer and port a project names. A project stores each twice: by name, which wins
// when it is there, and by position in the window's list, which readers from before the names
// use. Positions are applied as a list applies them (project/choices.h).

// avrdude's id of the project's programmer; empty when it names none.
std::string programmerOf(const Project& project);
// The project's port as avrdude takes it ("usb", "/dev/ttyUSB0", "com1"); empty when it names none.
std::string portOf(const Project& project);

// Names the programmer: the id, and its position in the list, or -1 (nothing selected) for an id
// the list lacks, so that an old reader shows no programmer rather than a wrong one.
void setProgrammer(Project& project, const std::string& id);
// Names the port: the text, and the position of the fixed entry it equals, or -1 for any other
// port (a serial device, a typed one), which an old reader shows as no port.
void setPort(Project& project, const std::string& port);

} // namespace kestrane
