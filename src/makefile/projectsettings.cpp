#include "makefile/projectsettings.h"

#include "project/choices.h"
#include "project/programmerchoice.h"
#include "project/project.h"

namespace kestrane {

namespace {

template <std::size_t N>
std::string selected(const std::array<std::string_view, N>& choices, int stored)
{
    return std::string(choiceAt(choices, appliedPosition(stored, static_cast<int>(N))));
}

} // namespace

MakefileSettings makefileSettings(const Project& project, const std::string& microName,
                                  const std::vector<std::string>& includeDirs)
{
    MakefileSettings settings;
    settings.microName = microName;
    settings.format = selected(FormatChoices, project.format);
    settings.target = project.target;
    settings.cStandard = selected(CStandardChoices, project.cStandard);
    settings.optimize = selected(OptimizeChoices, project.optimize);
    settings.includeDirs = includeDirs;
    settings.cFiles = project.cFiles;
    settings.asmFiles = project.asmFiles;
    settings.programmer = programmerOf(project);
    settings.port = portOf(project);
    settings.baud = project.baud;
    settings.bitClock = project.bitClock;
    settings.disableAutoVerify = project.disableAutoVerify;
    settings.writeFlash = project.writeFlash;
    settings.writeEeprom = project.writeEeprom;
    settings.increaseVerbosity = project.increaseVerbosity;
    settings.runAfterProgramming = project.runAfterProgramming;
    settings.enableCycleCounter = project.enableCycleCounter;
    settings.fuses = project.fuses;
    settings.writeFuses = project.writeFuses;
    return settings;
}

} // namespace kestrane
