#include "cli/projectmakefile.h"

#include "cli/cli.h"
#include "cli/processorfiles.h"

#include "ini/messagetext.h"
#include "makefile/projectsettings.h"
#include "project/processorchoice.h"

#include <QFileInfo>

namespace kestrane::cli {

namespace {

// The window reads a missing project as all defaults; here that is a mistyped name. A project
// that is there but cannot be read fails with the reason.
Project readProjectOrFail(const std::string& path)
{
    if (!QFileInfo::exists(QString::fromStdString(path)))
        throw CommandError("project " + path + " does not exist");
    return loadProjectFile(path);
}

} // namespace

ProjectProcessor projectProcessor(const std::string& projectPath, const std::string& descriptionDir)
{
    ProjectProcessor loaded;
    loaded.project = readProjectOrFail(projectPath);
    const auto processors = processorsIn(descriptionDir);
    const ProcessorChoice choice = chooseProcessor(loaded.project, processorNames(processors));
    if (!choice.missingName.empty())
        throw CommandError("project " + projectPath + " names processor " + quotedValue(choice.missingName)
                           + ", which has no description in " + descriptionDir);
    if (choice.position < 0)
        throw CommandError("project " + projectPath + " selects no processor");
    const DescriptionFile& file = processors[static_cast<std::size_t>(choice.position)];
    loaded.processorName = file.processor;
    loaded.processor.load(loadProcessor(descriptionDir, file));
    loaded.processor.setBytes(loaded.project.avrdude.fuses);
    return loaded;
}

ProjectMakefile projectMakefile(const std::string& projectPath, const std::string& descriptionDir,
                                const std::vector<std::string>& extraIncludeDirs)
{
    ProjectMakefile made;
    ProjectProcessor loaded = projectProcessor(projectPath, descriptionDir);
    made.project = std::move(loaded.project);
    made.processor = std::move(loaded.processor);

    std::vector<std::string> includeDirs = made.project.includeDirs.value_or(std::vector<std::string>{});
    includeDirs.insert(includeDirs.end(), extraIncludeDirs.begin(), extraIncludeDirs.end());
    made.project.includeDirs = includeDirs;
    made.settings = makefileSettings(made.project, made.processor, mainCFileExists(made.project));
    made.lines = generateMakefile(made.settings);
    return made;
}

} // namespace kestrane::cli
