#pragma once

#include "micro/fuserecord.h"

#include <string>
#include <vector>

namespace kestrane {

class IniFile;

// The root of the file system: the directory a project names when it names none.
std::string defaultTargetDirectory();

// What a project file (".Prj", also "Settings.ini") holds. Positions count from 0; -1 means
// nothing selected. Defaults are those of a file that lacks every key.
struct Project {
    int microBox = 0;
    int format = 0;
    int optimize = 0;
    int cStandard = 0;
    int programmer = 0;
    int port = 0;
    std::string target;
    std::string targetDirectory = defaultTargetDirectory();
    std::vector<std::string> cFiles;
    std::vector<std::string> asmFiles;
    bool writeFlash = false;           // Prog_Flash
    bool writeEeprom = false;          // Prog_EEProm
    bool runAfterProgramming = false;  // Run_After_Prog
    bool enableCycleCounter = false;   // Enable_Cycle_Counter
    bool disableAutoVerify = false;    // Disable_Auto_Verify
    bool increaseVerbosity = false;    // Increace_Verbosity
    bool writeLowFuse = false;
    bool writeHighFuse = false;
    bool writeExtFuse = false;
    bool writeBootFuse = false;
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

} // namespace kestrane
