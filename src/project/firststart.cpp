/*
 * Builds the starting project from defaults, a looked-up processor and a fixed programmer and
 * port.
 */
#include "project/firststart.h"

#include "project/processorchoice.h"

namespace kestrane {

Project firstStartProject(const std::vector<std::string>& processors)
{
    Project project;
    if (const int position = processorPosition(processors, "ATmega328P"); position >= 0) {
        // Position and name are set together, so both mean the same list entry.
        project.microBox = position;
        project.microName = processors[static_cast<std::size_t>(position)];
    }
    project.avrdude.programmer = "usbasp";
    project.avrdude.port = "usb";
    return project;
}

} // namespace kestrane
