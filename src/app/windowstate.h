#pragma once

#include "micro/fusepicker.h"
#include "micro/processorlist.h"
#include "project/appfiles.h"
#include "project/history.h"

#include <string>
#include <vector>

// What the window holds besides its controls, in the core's types (paths are UTF-8). No widgets:
// a test can drive it on its own.
struct WindowState {
    // AppDir, and where "Settings.ini" and "History.Lst" are kept.
    kestrane::AppFiles files;
    // TargDir: the main C file's directory, where the source dialogs open.
    std::string targetDir;
    // LastSrcDir: the directory of the last source file added; never stored.
    std::string lastSourceDir;
    // ProjectFileName: the project file the Project menu last named; empty when there is none.
    std::string projectFileName;
    // The description files behind MicroBox's entries, in its order.
    std::vector<kestrane::DescriptionFile> processors;
    // The loaded description (MicroName, FuseStream), FuseBytes and the fuse list with its FuseLineMap.
    kestrane::FusePicker fuses;
    // PastProjects: the recent projects, most recent first.
    kestrane::PastProjectList pastProjects;

    void loadHistory();
    void saveHistory() const;
    // Moves the current project file to the front of the recent projects.
    void rememberProject();
};
