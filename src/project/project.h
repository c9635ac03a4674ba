#pragma once

#include "project/avrdudesettings.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrane {

class IniFile;

// The root of the file system: the directory a project names when it names none.
std::string defaultTargetDirectory();
// What a project names when it names no programmer and no port: the first entries of their lists.
AvrdudeSettings defaultAvrdudeSettings();

// What a project file (".Prj", also "Settings.ini") holds. Positions count from 0; -1 means
// nothing selected. A new Project holds what a file that lacks every key reads as. Texts are the
// bytes the file holds, UTF-8 or, from a file written on Windows, its code page: file names and
// values reach the makefile and the file written back as they are (a window shows them decoded,
// ini/storedtext.h).
struct Project {
    int microBox = 0;
    // The processor as the list shows it; when the list holds it, it wins over microBox, which
    // names whatever stands at that position. Empty: none stored.
    std::string microName;
    int format = 0;
    int optimize = 0;
    int cStandard = 0;
    std::string target;
    // Also stored relative to the project file's folder when inside it; read back from a file that
    // has moved, that relative place wins when it is a directory.
    std::string targetDirectory = defaultTargetDirectory();
    // F_CPU in Hz as the user typed it; empty: the clock the fuses select (makefile/cpufrequency.h).
    std::string cpuFrequency;
    std::vector<std::string> cFiles; // list entries: names less their suffix (project/sourceentries.h)
    std::vector<std::string> asmFiles;
    // The include directories; nullopt when the file stores none (older files), which leaves the
    // window's list as it is. One inside targetDirectory is stored relative to it, and a relative
    // one names a directory inside targetDirectory, the folder the makefile is run in.
    std::optional<std::vector<std::string>> includeDirs;
    // The programmer and the port are stored by name and by position (project/programmerchoice.h).
    AvrdudeSettings avrdude = defaultAvrdudeSettings();

    bool operator==(const Project&) const = default;
};

// Reading never fails; missing keys take their defaults.
Project readProject(const IniFile& ini);
Project loadProjectFile(const std::string& path);

// Writes every key of the project into the document (other keys stay), in the file's key order.
void writeProject(IniFile& ini, const Project& project);
// writeProject, then the file replaced on disk; throws "Unable to write to <path>".
void saveProjectFile(const std::string& path, const Project& project);
// The path with ".Prj" added when its file name has no extension (no dot), as a save dialog with
// that default suffix gives it; a name with an extension of its own keeps it.
std::string withProjectExtension(const std::string& path);

} // namespace kestrane
