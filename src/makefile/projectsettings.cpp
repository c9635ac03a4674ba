#include "makefile/projectsettings.h"

#include "micro/clock.h"
#include "micro/description.h"
#include "project/choices.h"
#include "project/programmerchoice.h"
#include "project/project.h"
#include "project/sourceentries.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <string_view>

namespace kestrane {

namespace {

template <std::size_t N>
std::string selected(const std::array<std::string_view, N>& choices, int stored)
{
    return std::string(choiceAt(choices, appliedPosition(stored, static_cast<int>(N))));
}

// The makefile's TARGET. Target holds the main C file's name less ".c", as the C list does, but
// the field can be typed into: one typed with its ".c" names the same file, and as TARGET would
// make "main.c.elf" and never compile it.
std::string targetName(const std::string& target)
{
    constexpr std::string_view suffix = ".c";
    if (target.size() > suffix.size() && target.ends_with(suffix))
        return target.substr(0, target.size() - suffix.size());
    return target;
}

// The C list, and in front of it the main C file when the list lacks it. Target holds the main
// file's name (see targetName), or just the output's name: only a file on disk tells them apart.
std::vector<std::string> compiledCFiles(const Project& project)
{
    std::vector<std::string> files = project.cFiles;
    const std::string target = targetName(project.target);
    if (target.empty() || project.targetDirectory.empty())
        return files;
    const std::string mainFile = target + ".c";
    const bool listed = std::any_of(
        files.begin(), files.end(), [&](const std::string& entry) { return cSourceFile(entry) == mainFile; });
    const QDir targetDirectory(QString::fromStdString(project.targetDirectory));
    if (!listed && QFileInfo(targetDirectory.filePath(QString::fromStdString(mainFile))).isFile())
        files.insert(files.begin(), mainFile);
    return files;
}

} // namespace

MakefileSettings makefileSettings(const Project& project, const ProcessorDescription& processor)
{
    MakefileSettings settings;
    settings.microName = processor.microName;
    settings.format = selected(FormatChoices, project.format);
    settings.target = targetName(project.target);
    settings.cStandard = selected(CStandardChoices, project.cStandard);
    settings.optimize = selected(OptimizeChoices, project.optimize);
    settings.cpuFrequency = cpuFrequency(project.cpuFrequency, selectedClock(processor.options, project.fuses));
    settings.includeDirs = project.includeDirs.value_or(std::vector<std::string>{});
    settings.cFiles = compiledCFiles(project);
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
