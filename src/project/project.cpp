#include "project/project.h"

#include "ini/inifile.h"

#include <string>

namespace kestrane {

namespace {

// Section and key names of the project file; they are the file format and never change.
constexpr const char* SettingsSection = "Settings";
constexpr const char* ProgSection = "Prog";
constexpr const char* FusesSection = "Fuses";
constexpr const char* CListPrefix = "CCode ";
constexpr const char* AsmListPrefix = "ACode ";
// The list keys a reader looks at, and so the ones a writer clears before it writes a list.
constexpr int ListKeyCount = 256;

std::vector<std::string> readList(const IniFile& ini, const std::string& prefix)
{
    std::vector<std::string> entries;
    for (int i = 0; i < ListKeyCount; ++i) {
        std::string value = ini.readString(SettingsSection, prefix + std::to_string(i), "");
        if (!value.empty())
            entries.push_back(std::move(value));
    }
    return entries;
}

void deleteList(IniFile& ini, const std::string& prefix)
{
    for (int i = 0; i < ListKeyCount; ++i)
        ini.deleteKey(SettingsSection, prefix + std::to_string(i));
}

void writeList(IniFile& ini, const std::string& prefix, const std::vector<std::string>& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        ini.writeString(SettingsSection, prefix + std::to_string(i), entries[i]);
}

} // namespace

std::string defaultTargetDirectory()
{
#ifdef _WIN32
    return "C:\\";
#else
    return "/";
#endif
}

Project readProject(const IniFile& ini)
{
    Project p;
    p.microBox = ini.readInteger(SettingsSection, "MicroBox", 0);
    p.format = ini.readInteger(SettingsSection, "Format", 0);
    p.optimize = ini.readInteger(SettingsSection, "Optimize", 0);
    p.cStandard = ini.readInteger(SettingsSection, "CStd", 0);
    p.programmer = ini.readInteger(SettingsSection, "Programmer", 0);
    p.port = ini.readInteger(SettingsSection, "Port", 0);
    p.target = ini.readString(SettingsSection, "Target", "");
    p.targetDirectory = ini.readString(SettingsSection, "TargDir", defaultTargetDirectory());

    p.writeFlash = ini.readBool(ProgSection, "Prog_Flash", false);
    p.writeEeprom = ini.readBool(ProgSection, "Prog_EEProm", false);
    p.runAfterProgramming = ini.readBool(ProgSection, "Run_After_Prog", false);
    p.enableCycleCounter = ini.readBool(ProgSection, "Enable_Cycle_Counter", false);
    p.disableAutoVerify = ini.readBool(ProgSection, "Disable_Auto_Verify", false);
    p.increaseVerbosity = ini.readBool(ProgSection, "Increace_Verbosity", false);

    p.writeLowFuse = ini.readBool(FusesSection, "Write_Low_Fuses", false);
    p.writeHighFuse = ini.readBool(FusesSection, "Write_High_Fuses", false);
    p.writeExtFuse = ini.readBool(FusesSection, "Write_Extended_Fuses", false);
    p.writeBootFuse = ini.readBool(FusesSection, "Write_Boot_Fuses", false);
    for (int i = 0; i < FuseByteCount; ++i) {
        // The low eight bits of whatever number is stored: 300 gives 44, -1 gives 255.
        const auto value = static_cast<unsigned>(ini.readInteger(FusesSection, std::to_string(i), 255));
        p.fuses[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value & 0xFFu);
    }

    p.cFiles = readList(ini, CListPrefix);
    p.asmFiles = readList(ini, AsmListPrefix);
    return p;
}

Project loadProjectFile(const std::string& path)
{
    return readProject(IniFile(path));
}

void writeProject(IniFile& ini, const Project& p)
{
    ini.writeInteger(SettingsSection, "MicroBox", p.microBox);
    ini.writeInteger(SettingsSection, "Format", p.format);
    ini.writeInteger(SettingsSection, "Optimize", p.optimize);
    ini.writeInteger(SettingsSection, "CStd", p.cStandard);
    ini.writeInteger(SettingsSection, "Programmer", p.programmer);
    ini.writeInteger(SettingsSection, "Port", p.port);
    ini.writeString(SettingsSection, "Target", p.target);
    ini.writeString(SettingsSection, "TargDir", p.targetDirectory);

    ini.writeBool(ProgSection, "Prog_Flash", p.writeFlash);
    ini.writeBool(ProgSection, "Prog_EEProm", p.writeEeprom);
    ini.writeBool(ProgSection, "Run_After_Prog", p.runAfterProgramming);
    ini.writeBool(ProgSection, "Enable_Cycle_Counter", p.enableCycleCounter);
    ini.writeBool(ProgSection, "Disable_Auto_Verify", p.disableAutoVerify);
    ini.writeBool(ProgSection, "Increace_Verbosity", p.increaseVerbosity);

    ini.writeBool(FusesSection, "Write_Low_Fuses", p.writeLowFuse);
    ini.writeBool(FusesSection, "Write_High_Fuses", p.writeHighFuse);
    ini.writeBool(FusesSection, "Write_Extended_Fuses", p.writeExtFuse);
    ini.writeBool(FusesSection, "Write_Boot_Fuses", p.writeBootFuse);
    for (int i = 0; i < FuseByteCount; ++i)
        ini.writeInteger(FusesSection, std::to_string(i), p.fuses[static_cast<std::size_t>(i)]);

    // Every key a reader would look at goes, so no entry of a longer list saved earlier comes back.
    deleteList(ini, CListPrefix);
    deleteList(ini, AsmListPrefix);
    writeList(ini, CListPrefix, p.cFiles);
    writeList(ini, AsmListPrefix, p.asmFiles);
}

void saveProjectFile(const std::string& path, const Project& project)
{
    IniFile ini(path);
    writeProject(ini, project);
    ini.updateFile();
}

} // namespace kestrane
