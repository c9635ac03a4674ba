#pragma once

#include "micro/fusepicker.h"
#include "micro/processorlist.h"
#include "project/appfiles.h"
#include "project/boards.h"
#include "project/history.h"
#include "project/project.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// What the window holds besides its pages, in the core's types (paths as their bytes). No widgets:
// a test can drive it on its own.
struct WindowState {
    // AppDir, and where "Settings.ini" and "History.Lst" are kept.
    kestrane::AppFiles files;
    // ProjectFileName: the project file the Project menu last named; empty when there is none.
    std::string projectFileName;
    // The description files behind MicroBox's entries, in its order.
    std::vector<kestrane::DescriptionFile> processors;
    // The loaded description (MicroName, FuseStream), FuseBytes and the fuse list with its FuseLineMap.
    kestrane::FusePicker fuses;
    // PastProjects: the recent projects, most recent first.
    kestrane::PastProjectList pastProjects;
    // The names this window moved to the front since the history was last read or written, for
    // replaying onto what other windows wrote meanwhile.
    std::vector<std::string> historyMoves;
    // Whether "Settings.ini" has been read into the window. Until it has, the window holds no state
    // worth writing over it.
    bool settingsLoaded = false;
    // The project as the window last loaded or saved it: while the controls show another, the
    // window has unsaved changes.
    kestrane::Project storedProject;
    // The makefile "Create Makefile" made last, as "Save MakeFile" writes it; empty when there is
    // none, or when it was made for another main C file.
    std::vector<std::string> makefile;
    // The board presets, shipped and the user's, as the "&Board" menu lists them.
    std::vector<kestrane::Board> boards;
    // The chip's bytes as last read from it (Read Chip, or the read-back of Write Chip; a byte the
    // chip lacks as 255); nothing until they have been, or once another processor is loaded. What
    // a makefile or Write Chip writes is weighed against them for lock-outs.
    std::optional<kestrane::FuseBytes> chipBytes;
    // The lock-out settings the user has confirmed in this window, each the processor, a byte and
    // its value: a value once confirmed is not asked about again (for that processor: on another
    // the same value may mean another setting).
    std::set<std::tuple<std::string, kestrane::FuseByteIndex, std::uint8_t>> confirmedLockouts;

    void loadHistory();
    // Merges this window's moves into "History.Lst" as it is now (other windows may have written
    // it), and takes the result as the recent projects.
    void saveHistory();
    // Moves the current project file to the front of the recent projects; with none (a start
    // that read only the window's state) the list stays as it is.
    void rememberProject();
};
