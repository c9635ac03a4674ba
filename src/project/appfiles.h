#pragma once

#include <string>

namespace kestrane {

// Where the program's files live. Descriptions, pictures and the board presets are read from the
// program's own directory; "Settings.ini" and "History.Lst" are kept there when it is writable (a
// build tree, a portable copy), and in the user's configuration directory otherwise (an installed
// program).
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

// Directory part of a path: up to and including the last directory separator of the platform.
std::string directoryPart(const std::string& path);
// The directory in the platform's separators, ending in one.
std::string withTrailingSeparator(const std::string& directory);
// The rest after the directory part.
std::string namePart(const std::string& path);

} // namespace kestrane
