/*
 * Looks programmers up by id in the constant Programmers table; the other lookups go through
 * findProgrammer, and each gives its own answer when that returns nullptr.
 */
#include "project/programmers.h"

#include <algorithm>

namespace kestrane {

const Programmer* findProgrammer(std::string_view id)
{
    const auto found = std::find_if(
        Programmers.begin(), Programmers.end(), [id](const Programmer& programmer) { return programmer.id == id; });
    return found == Programmers.end() ? nullptr : &*found;
}

int programmerPosition(std::string_view id)
{
    const Programmer* programmer = findProgrammer(id);
    // findProgrammer's pointer leads into the array itself, so its distance from the start is the
    // index: "avr910" gives 1.
    return programmer ? static_cast<int>(programmer - Programmers.data()) : -1;
}

bool isBootloader(std::string_view id)
{
    const Programmer* programmer = findProgrammer(id);
    // An unknown id counts as no bootloader.
    return programmer && programmer->kind == ProgrammerKind::Bootloader;
}

std::string_view diagramPicture(std::string_view id)
{
    const Programmer* programmer = findProgrammer(id);
    return programmer ? programmer->picture : NoPicture;
}

std::string programmerEntry(const Programmer& programmer)
{
    return std::string(programmer.id) + " \u2014 " + std::string(programmer.description);
}

} // namespace kestrane
