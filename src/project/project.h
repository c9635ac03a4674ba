#pragma once

#include "micro/fusebytes.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrane {

class IniFile;

// The root of the file system: the directory a project names when it names none.
std::string defaultTargetDirectory();

// What a project file (".Prj", also "Settings.ini") holds. Positions count from 0; -1 means
// nothing selected. A new Project holds what a file that lacks every key reads as.
struct Project {
    int microBox = 0;
    // The processor as the list shows it; when the list holds it, it wins over microBox, which
    // names whatever stands at that position. Empty: none stored.
    std::string microName;
    int format = 0;
    int optimize = 0;
    int cStandard = 0;
    int programmer = 0;         // position in Programmers; see project/programmerchoice.h
    std::string programmerName; // avrdude's id; when not empty it wins over the position
    int port = 0;               // position in PortChoices
    std::string portName;       // the port as avrdude takes it; when not empty it wins over the position
    std::string target;
    std::string targetDirectory = defaultTargetDirectory();
    // F_CPU in Hz as the user typed it; empty: the clock the fuses select (makefile/cpufrequency.h).
    std::string cpuFrequency;
    std::vector<std::string> cFiles; // list entries: names less their suffix (project/sourceentries.h)
    std::vector<std::string> asmFiles;
    // The include directories; nullopt when the file stores none (older files), which leaves the
    // window's list as it is.
    std::optional<std::vector<std::string>> includeDirs;
    bool writeFlash = false;
    bool writeEeprom = false;
    bool runAfterProgramming = false;
    bool enableCycleCounter = false;
    bool disableAutoVerify = false;
    bool increaseVerbosity = false;
    std::string baud;            // avrdude -b: digits; empty for avrdude's default
    std::string bitClock;        // avrdude -B: e.g. "10", "1.5" or "125kHz"; empty for the default
    FuseWriteFlags writeFuses{}; // indexed by FuseByteIndex
    FuseBytes fuses{255, 255, 255, 255, 255};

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
