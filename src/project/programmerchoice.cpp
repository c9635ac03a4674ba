/*
 * Converts between stored list positions and names: reading passes the position through
 * appliedPosition before the lookup, while writing searches the list and gives -1 for a name it
 * lacks.
 */
#include "project/programmerchoice.h"

#include "project/choices.h"
#include "project/programmers.h"

#include <algorithm>

namespace kestrane {

std::string programmerAt(int position)
{
    const int applied = appliedPosition(position, static_cast<int>(Programmers.size()));
    // The sign is tested before the cast, since -1 as a std::size_t would be a huge index.
    return applied < 0 ? std::string() : std::string(Programmers[static_cast<std::size_t>(applied)].id);
}

std::string portAt(int position)
{
    return std::string(choiceAt(PortChoices, appliedPosition(position, static_cast<int>(PortChoices.size()))));
}

int storedProgrammerPosition(const std::string& id)
{
    return programmerPosition(id);
}

int storedPortPosition(const std::string& port)
{
    const auto fixed = std::find(PortChoices.begin(), PortChoices.end(), port);
    return fixed == PortChoices.end() ? -1 : static_cast<int>(fixed - PortChoices.begin());
}

} // namespace kestrane
