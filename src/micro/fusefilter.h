#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrane {

// What a user types to narrow the fuse list: words, each of which an option's text must hold,
// without regard to ASCII letter case. "bod 2.7" keeps the brown-out options at 2.7 V. Words are
// looked for in the option's whole text, so a word split across two list lines still matches.
// The words "CKSEL" and "clock" are held by every option that decides the clock (see
// decidesClock), whatever its text says: CKDIV8 decides it as much as CKSEL does.
class FuseFilter {
public:
    explicit FuseFilter(std::string_view typed = {});

    bool isEmpty() const { return words_.empty(); }
    bool matches(std::string_view optionText) const;

private:
    std::vector<std::string> words_; // in lower case
    bool clockWord_ = false;         // one of them is a word every clock option holds
};

// Whether the option's field is one that decides the processor's clock, by the field name the
// option's text begins with ("(*) SUT_CKSEL: ...", "[on]  CKDIV8: ..."): the clock source
// (CKSEL, PLLCK), its start-up time (SUT, FSTRT), the oscillator's options (CKOPT, OSCSEL,
// ULPOSCSEL), the clock's divider (CKDIV8) and the switch to the internal oscillator when the
// crystal fails (CFD). CKOUT, which only puts the clock on a pin, decides nothing of it.
bool decidesClock(std::string_view optionText);

} // namespace kestrane
