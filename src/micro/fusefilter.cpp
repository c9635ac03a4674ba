#include "micro/fusefilter.h"

#include "micro/asciicase.h"

#include <algorithm>

namespace kestrane {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

FuseFilter::FuseFilter(std::string_view typed)
{
    std::string word;
    for (const char c : typed) {
        if (!isBlank(c)) {
            word += asciiLower(c);
        } else if (!word.empty()) {
            words_.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty())
        words_.push_back(std::move(word));
}

bool FuseFilter::matches(std::string_view optionText) const
{
    const auto holds = [optionText](const std::string& word) {
        return std::search(optionText.begin(),
                           optionText.end(),
                           word.begin(),
                           word.end(),
                           [](char a, char b) { return asciiLower(a) == b; })
               != optionText.end();
    };
    return std::all_of(words_.begin(), words_.end(), holds);
}

} // namespace kestrane
