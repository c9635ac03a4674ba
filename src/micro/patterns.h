#pragma once

#include "micro/fuserecord.h"

#include <string_view>

namespace kestrane {

// Parsers of the three kinds of bit pattern; index is the fuse byte 0..3.
void ReadFusePattern(TFuseRecord& record, int index, std::string_view value);   // match list, 9 alternatives
void ReadNotPattern(TFuseRecord& record, int index, std::string_view value);    // exclusion
void ReadClickPattern(TFuseRecord& record, int index, std::string_view value);  // click

} // namespace kestrane
