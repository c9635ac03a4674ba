#pragma once

#include "project/project.h"

#include <optional>
#include <string>

namespace kestrane {

class IniFile;

// Where the main window stood when it was closed: the size and place of its normal (not
// maximised) frame's inside, and whether it was maximised. "Settings.ini" keeps it in a section
// of its own, "Window", which projects don't have and readers of the project keys pass over.
struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;

    bool operator==(const WindowPlacement&) const = default;
};

// Beyond any screen: a stored size or position past it is damage.
constexpr int MaxWindowExtent = 1 << 16;

// The stored placement; none when the section lacks a size, or holds a size that is not positive
// or a size or position beyond MaxWindowExtent.
std::optional<WindowPlacement> readWindowPlacement(const IniFile& ini);
std::optional<WindowPlacement> loadWindowPlacement(const std::string& settingsPath);
void writeWindowPlacement(IniFile& ini, const WindowPlacement& placement);

// The project file the window had open when it was closed, kept beside the placement as the key
// "ProjectFile" (the path as its bytes); empty when none was open or the file holds no such key
// (written by a version that did not keep it).
std::string readOpenProjectFile(const IniFile& ini);
std::string loadOpenProjectFile(const std::string& settingsPath);

// The window's state in one save: the project keys, the placement and the open project file (the
// key goes when it is empty). Throws as saveProjectFile.
void saveSettingsFile(const std::string& path, const Project& project, const WindowPlacement& placement,
                      const std::string& openProjectFile = {});
// The same as a file of its own in place of whatever is at path, which is not read (it may be
// unreadable).
void replaceSettingsFile(const std::string& path, const Project& project, const WindowPlacement& placement,
                         const std::string& openProjectFile = {});

} // namespace kestrane
