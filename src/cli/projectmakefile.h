#pragma once

#include "makefile/generator.h"
#include "micro/fusepicker.h"
#include "project/project.h"

#include <string>
#include <vector>

namespace kestrane::cli {

// A project file read as the window loads it, and its processor (named as the list names it) with
// the project's fuse bytes. Throws CommandError for a project that is not there or names a
// processor without description.
struct ProjectProcessor {
    Project project;
    std::string processorName;
    FusePicker processor;
};
ProjectProcessor projectProcessor(const std::string& projectPath, const std::string& descriptionDir);

// A project file read as the window loads it, its processor, and the makefile "Create Makefile"
// makes of it.
struct ProjectMakefile {
    Project project;
    FusePicker processor;
    MakefileSettings settings;
    std::vector<std::string> lines;
};

// Throws CommandError for a project that is not there or names a processor without description.
// extraIncludeDirs go after the project's own.
ProjectMakefile projectMakefile(const std::string& projectPath, const std::string& descriptionDir,
                                const std::vector<std::string>& extraIncludeDirs = {});

} // namespace kestrane::cli
