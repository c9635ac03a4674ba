#pragma once

#include "micro/fuserecord.h"

#include <string_view>

namespace kestrane {

// Parsers of the three kinds of bit pattern; index is the fuse byte 0..3.
void readFusePattern(TFuseRecord& record, int index, std::string_view value);  // match list, 9 alternatives
void readNotPattern(TFuseRecord& record, int index, std::string_view value);   // exclusion
void readClickPattern(TFuseRecord& record, int index, std::string_view value); // click

} // namespace kestrane
