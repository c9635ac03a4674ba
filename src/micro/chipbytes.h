#pragma once

#include "micro/description.h"
#include "micro/fusebytes.h"

#include <vector>

namespace kestrane {

// The named bytes a processor's chip has, in ShownFuseOrder: each fuse byte that one of its
// description's options tests or changes, and the lock byte, which every chip has. avrdude refuses
// to read or write a fuse a part lacks (an ATtiny13A has no extended fuse). A description whose
// options touch no fuse (or that has none) gives the high and low fuses and the lock byte.
std::vector<FuseByteIndex> chipBytes(const ProcessorDescription& description);

} // namespace kestrane
