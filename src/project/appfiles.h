#pragma once

#include <string>

namespace kestrane {

// Where the program's files live. Descriptions, pictures and the board presets are read from the
// program's own directory. "Settings.ini" and "History.Lst" are kept there in a build tree or a
// portable copy (a directory we can write to), and in the user's configuration directory for an
// installed program: one under a system prefix (/usr, /opt) or in the installed layout
// (<prefix>/lib/kestrane), even when we could write there (as root), and one we cannot write to.
struct AppFiles {
    std::string appDir;    // program directory, ending in the directory separator
    std::string stateDir;  // where Settings.ini and History.Lst live, ending in the separator
    std::string configDir; // the user's configuration directory for Kestrane, ending in the separator

    static AppFiles forProgram(const std::string& programFilePath);
    std::string settingsFile() const { return stateDir + "Settings.ini"; }
    std::string historyFile() const { return stateDir + "History.Lst"; }
    // The presets the program ships, and the user's own, which add to them.
    std::string shippedBoardsFile() const;
    std::string userBoardsFile() const;
};

// $XDG_CONFIG_HOME/kestrane, or ~/.config/kestrane, ending in the separator; not created here.
std::string userConfigDirectory();

// Whether a program directory is where a package or an installation put the program, rather than
// a build tree or a portable copy.
bool isInstalledProgramDirectory(const std::string& appDir);

// Directory part of a path: up to and including the last directory separator of the platform.
std::string directoryPart(const std::string& path);
// The directory in the platform's separators, ending in one.
std::string withTrailingSeparator(const std::string& directory);
// The rest after the directory part.
std::string namePart(const std::string& path);
// The directory, or else the nearest one above it whose path is UTF-8: a window's views of the
// file system hold only such paths, a directory named in another code page is no path of theirs.
std::string utf8Directory(const std::string& directory);

} // namespace kestrane
