#include "project/programmerchoice.h"

#include "project/choices.h"
#include "project/programmers.h"
#include "project/project.h"

#include <algorithm>

namespace kestrane {

std::string programmerOf(const Project& project)
{
    if (!project.programmerName.empty())
        return project.programmerName;
    const int position = appliedPosition(project.programmer, static_cast<int>(Programmers.size()));
    return position < 0 ? std::string() : std::string(Programmers[static_cast<std::size_t>(position)].id);
}

std::string portOf(const Project& project)
{
    if (!project.portName.empty())
        return project.portName;
    const int position = appliedPosition(project.port, static_cast<int>(PortChoices.size()));
    return std::string(choiceAt(PortChoices, position));
}

void setProgrammer(Project& project, const std::string& id)
{
    project.programmerName = id;
    project.programmer = programmerPosition(id);
}

void setPort(Project& project, const std::string& port)
{
    project.portName = port;
    const auto fixed = std::find(PortChoices.begin(), PortChoices.end(), port);
    project.port = fixed == PortChoices.end() ? -1 : static_cast<int>(fixed - PortChoices.begin());
}

} // namespace kestrane
