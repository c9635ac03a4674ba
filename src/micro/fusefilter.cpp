#include "micro/fusefilter.h"

#include "micro/asciicase.h"

#include <algorithm>

namespace kestrane {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A combined field ("SUT_CKSEL", "PLLCK_SUT_CKSEL") decides the clock when one of its parts does;
// a part's number ("CKDIV8", "OSCSEL0") does not matter.
constexpr std::string_view ClockFieldParts[] = {
    "CKSEL", "PLLCK", "SUT", "FSTRT", "CKOPT", "OSCSEL", "ULPOSCSEL", "CKDIV", "CFD"};

constexpr std::string_view ClockWords[] = {"cksel", "clock"};

bool isClockFieldPart(std::string_view part)
{
    while (!part.empty() && part.back() >= '0' && part.back() <= '9')
        part.remove_suffix(1);
    return std::find(std::begin(ClockFieldParts), std::end(ClockFieldParts), part) != std::end(ClockFieldParts);
}

} // namespace

bool decidesClock(std::string_view optionText)
{
    // The field name is the last word before the first colon: "[off] CKDIV8: Divide clock by 8".
    const auto colon = optionText.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string_view name = optionText.substr(0, colon);
    const auto blank = name.find_last_of(" \t");
    if (blank != std::string_view::npos)
        name.remove_prefix(blank + 1);
    while (!name.empty()) {
        const auto underscore = name.find('_');
        if (isClockFieldPart(name.substr(0, underscore)))
            return true;
        if (underscore == std::string_view::npos)
            break;
        name.remove_prefix(underscore + 1);
    }
    return false;
}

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
    clockWord_ = std::any_of(words_.begin(), words_.end(), [](const std::string& each) {
        return std::find(std::begin(ClockWords), std::end(ClockWords), each) != std::end(ClockWords);
    });
}

bool FuseFilter::matches(std::string_view optionText) const
{
    const bool clockOption = clockWord_ && decidesClock(optionText);
    const auto holds = [optionText, clockOption](const std::string& word) {
        if (clockOption && std::find(std::begin(ClockWords), std::end(ClockWords), word) != std::end(ClockWords))
            return true;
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
