#pragma once

#include "project/project.h"

#include <string>
#include <vector>

namespace kestrane {

// What a window shows on its very first start, with no state of its own kept yet: a chip, a
// programmer and a port a newcomer most likely has (an Uno's ATmega328P, a USBasp on "usb"), in
// place of the first entries of the lists, which are relics. processors: the processor list's
// names in order; a list without the chip leaves the processor as a new Project has it.
Project firstStartProject(const std::vector<std::string>& processors);

} // namespace kestrane
