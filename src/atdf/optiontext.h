#pragma once

#include <string>

namespace kestrane::atdf {

// The fuse list shows an option's text in pieces of exactly 68 characters. To break it between
// words instead, each piece but the last is filled up with blanks; pieces after the first start
// indented so that they line up under the text after the marker.

constexpr std::size_t ListLineWidth = 68;
constexpr std::size_t MaxOptionText = 255;

// marker: "(*) ", "[on]  " and so on; body: the words to show; note: a warning that starts a
// piece of its own (may be empty). The result is at most MaxOptionText characters: when the
// words do not fit, the body is shortened and ends in "...".
std::string layoutOptionText(const std::string& marker, const std::string& body, const std::string& note);

// A vendor caption made fit for one line: runs of blanks become one, a stray closing bracket
// at the end goes.
std::string tidyCaption(const std::string& caption);

} // namespace kestrane::atdf
