#include "makefile/projectsettings.h"

#include "ini/wholefile.h"
#include "micro/fusepicker.h"
#include "project/appfiles.h"
#include "project/choices.h"
#include "project/project.h"
#include "project/relativepaths.h"
#include "project/sourceentries.h"

#include <algorithm>
#include <stdexcept>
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

std::string mainCFile(const Project& project)
{
    return targetName(project.target) + ".c";
}

// The C list, and in front of it the main C file when it is on disk and the list lacks it.
std::vector<std::string> compiledCFiles(const Project& project, bool mainFileOnDisk)
{
    std::vector<std::string> files = project.cFiles;
    if (!mainFileOnDisk || targetName(project.target).empty())
        return files;
    const std::string mainFile = mainCFile(project);
    const bool listed = std::any_of(
        files.begin(), files.end(), [&](const std::string& entry) { return cSourceFile(entry) == mainFile; });
    if (!listed)
        files.insert(files.begin(), mainFile);
    return files;
}

} // namespace

MakefileSettings makefileSettings(const Project& project, const FusePicker& processor, bool mainFileOnDisk)
{
    if (processor.microName().empty() || processor.microName() == UnnamedProcessor)
        throw std::runtime_error("The makefile needs the processor's name for MCU, and the loaded processor "
                                 "description gives none ([Micro] Name).");
    MakefileSettings settings;
    settings.microName = processor.microName();
    settings.format = selected(FormatChoices, project.format);
    settings.target = targetName(project.target);
    settings.cStandard = selected(CStandardChoices, project.cStandard);
    settings.optimize = selected(OptimizeChoices, project.optimize);
    settings.cpuFrequency = cpuFrequency(project.cpuFrequency, processor.clock());
    // make runs in the target directory: what lies inside it is named relative to it, so that the
    // folder builds wherever it is copied.
    settings.includeDirs =
        relativeWhereInside(project.includeDirs.value_or(std::vector<std::string>{}), project.targetDirectory);
    settings.cFiles = compiledCFiles(project, mainFileOnDisk);
    settings.asmFiles = project.asmFiles;
    settings.avrdude = project.avrdude;
    return settings;
}

bool mainCFileExists(const Project& project)
{
    if (targetName(project.target).empty() || project.targetDirectory.empty())
        return false;
    // By the bytes: a folder or file named in another code page than UTF-8 is found as well.
    return isRegularFile(withTrailingSeparator(project.targetDirectory) + mainCFile(project));
}

} // namespace kestrane
