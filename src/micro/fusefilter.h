#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrane {

// What a user types to narrow the fuse list: words, each of which an option's text must hold,
// without regard to ASCII letter case. "bod 2.7" keeps the brown-out options at 2.7 V. Words are
// looked for in the option's whole text, so a word split across two list lines still matches.
class FuseFilter {
public:
    explicit FuseFilter(std::string_view typed = {});

    bool isEmpty() const { return words_.empty(); }
    bool matches(std::string_view optionText) const;

private:
    std::vector<std::string> words_; // in lower case
};

} // namespace kestrane
