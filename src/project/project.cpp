#include "project/project.h"

#include "ini/inifile.h"
#include "project/appfiles.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace kestrane {

namespace {

// Where the value of a project key lives in a Project, by the kind of value the key holds.
// A file without the key reads as what a new Project holds there.
struct Number {
    int Project::*member; // a decimal, e.g. a list position
};
struct Text {
    std::string Project::*member;
};
struct Flag {
    bool Project::*member; // "1" or "0"
};
struct WriteTick {
    FuseByteIndex byte; // Project::writeFuses[byte], as a Flag
};
struct FuseValue {
    FuseByteIndex byte; // Project::fuses[byte]: a Number's low eight bits
};
struct List {
    std::vector<std::string> Project::*member; // keys "<key>0" to "<key>255", empty ones skipped
};
// A List that a file may lack altogether: with none of its keys it reads as nullopt. An empty
// list is written as one empty key, so that it reads back as empty rather than as lacking.
struct OptionalList {
    std::optional<std::vector<std::string>> Project::*member;
};

// One key of the project file.
struct ProjectKey {
    std::string_view section;
    std::string_view key; // for a List the prefix, e.g. "CCode " for "CCode 0"
    std::variant<Number, Text, Flag, WriteTick, FuseValue, List, OptionalList> field;
};

constexpr std::string_view SettingsSection = "Settings";
constexpr std::string_view ProgSection = "Prog";
constexpr std::string_view FusesSection = "Fuses";
// The spare fifth byte has a key of its own; the other four come from the fuse byte table.
constexpr std::string_view SpareFuseKey = "4";
// The list keys a reader looks at, and so the ones a writer clears before it writes a list.
constexpr int ListKeyCount = 256;

// The project file format: reading and writing go through this table row by row, and a new file
// holds the keys in its order. Its names never change.
constexpr ProjectKey ProjectKeys[] = {
    {SettingsSection, "MicroBox", Number{&Project::microBox}},
    {SettingsSection, "MicroName", Text{&Project::microName}},
    {SettingsSection, "Format", Number{&Project::format}},
    {SettingsSection, "Optimize", Number{&Project::optimize}},
    {SettingsSection, "CStd", Number{&Project::cStandard}},
    {SettingsSection, "Programmer", Number{&Project::programmer}},
    {SettingsSection, "ProgrammerName", Text{&Project::programmerName}},
    {SettingsSection, "Port", Number{&Project::port}},
    {SettingsSection, "PortName", Text{&Project::portName}},
    {SettingsSection, "Target", Text{&Project::target}},
    {SettingsSection, "TargDir", Text{&Project::targetDirectory}},
    {SettingsSection, "F_CPU", Text{&Project::cpuFrequency}},
    {SettingsSection, "CCode ", List{&Project::cFiles}},
    {SettingsSection, "ACode ", List{&Project::asmFiles}},
    {SettingsSection, "IncDir ", OptionalList{&Project::includeDirs}},
    {ProgSection, "Prog_Flash", Flag{&Project::writeFlash}},
    {ProgSection, "Prog_EEProm", Flag{&Project::writeEeprom}},
    {ProgSection, "Run_After_Prog", Flag{&Project::runAfterProgramming}},
    {ProgSection, "Enable_Cycle_Counter", Flag{&Project::enableCycleCounter}},
    {ProgSection, "Disable_Auto_Verify", Flag{&Project::disableAutoVerify}},
    {ProgSection, "Increace_Verbosity", Flag{&Project::increaseVerbosity}},
    {ProgSection, "Baud", Text{&Project::baud}},
    {ProgSection, "BitClock", Text{&Project::bitClock}},
    {FusesSection, fuseByte(FuseLow).writeKey, WriteTick{FuseLow}},
    {FusesSection, fuseByte(FuseHigh).writeKey, WriteTick{FuseHigh}},
    {FusesSection, fuseByte(FuseExt).writeKey, WriteTick{FuseExt}},
    {FusesSection, fuseByte(FuseBoot).writeKey, WriteTick{FuseBoot}},
    {FusesSection, fuseByte(FuseHigh).projectKey, FuseValue{FuseHigh}},
    {FusesSection, fuseByte(FuseLow).projectKey, FuseValue{FuseLow}},
    {FusesSection, fuseByte(FuseBoot).projectKey, FuseValue{FuseBoot}},
    {FusesSection, fuseByte(FuseExt).projectKey, FuseValue{FuseExt}},
    {FusesSection, SpareFuseKey, FuseValue{FuseSpare}},
};

std::string listKey(std::string_view prefix, int i)
{
    return std::string(prefix) + std::to_string(i);
}

std::vector<std::string> readList(const IniFile& ini, std::string_view section, std::string_view prefix)
{
    std::vector<std::string> entries;
    for (int i = 0; i < ListKeyCount; ++i) {
        std::string value = ini.readString(section, listKey(prefix, i), "");
        if (!value.empty())
            entries.push_back(std::move(value));
    }
    return entries;
}

bool hasListKey(const IniFile& ini, std::string_view section, std::string_view prefix)
{
    for (int i = 0; i < ListKeyCount; ++i)
        if (ini.hasKey(section, listKey(prefix, i)))
            return true;
    return false;
}

void writeList(IniFile& ini, std::string_view section, std::string_view prefix, const std::vector<std::string>& entries)
{
    // Entries go over the keys in place, so that an unchanged entry keeps its line; every further
    // key a reader would look at goes, so no entry of a longer list saved earlier comes back.
    for (std::size_t i = 0; i < entries.size(); ++i)
        ini.writeString(section, listKey(prefix, static_cast<int>(i)), entries[i]);
    for (int i = static_cast<int>(entries.size()); i < ListKeyCount; ++i)
        ini.deleteKey(section, listKey(prefix, i));
}

void readKey(const IniFile& ini, const ProjectKey& row, Project& p)
{
    const std::string_view section = row.section;
    const std::string_view key = row.key;
    std::visit(
        [&](const auto& where) {
            using Kind = std::decay_t<decltype(where)>;
            if constexpr (std::is_same_v<Kind, Number>) {
                p.*where.member = ini.readInteger(section, key, p.*where.member);
            } else if constexpr (std::is_same_v<Kind, Text>) {
                p.*where.member = ini.readString(section, key, p.*where.member);
            } else if constexpr (std::is_same_v<Kind, Flag>) {
                p.*where.member = ini.readBool(section, key, p.*where.member);
            } else if constexpr (std::is_same_v<Kind, WriteTick>) {
                bool& tick = p.writeFuses[where.byte];
                tick = ini.readBool(section, key, tick);
            } else if constexpr (std::is_same_v<Kind, FuseValue>) {
                std::uint8_t& value = p.fuses[where.byte];
                value = lowEightBits(ini.readInteger(section, key, value));
            } else if constexpr (std::is_same_v<Kind, List>) {
                p.*where.member = readList(ini, section, key);
            } else {
                if (hasListKey(ini, section, key))
                    p.*where.member = readList(ini, section, key);
                else
                    p.*where.member = std::nullopt;
            }
        },
        row.field);
}

void writeKey(IniFile& ini, const ProjectKey& row, const Project& p)
{
    const std::string_view section = row.section;
    const std::string_view key = row.key;
    std::visit(
        [&](const auto& where) {
            using Kind = std::decay_t<decltype(where)>;
            if constexpr (std::is_same_v<Kind, Number>) {
                ini.writeInteger(section, key, p.*where.member);
            } else if constexpr (std::is_same_v<Kind, Text>) {
                ini.writeString(section, key, p.*where.member);
            } else if constexpr (std::is_same_v<Kind, Flag>) {
                ini.writeBool(section, key, p.*where.member);
            } else if constexpr (std::is_same_v<Kind, WriteTick>) {
                ini.writeBool(section, key, p.writeFuses[where.byte]);
            } else if constexpr (std::is_same_v<Kind, FuseValue>) {
                ini.writeInteger(section, key, p.fuses[where.byte]);
            } else if constexpr (std::is_same_v<Kind, List>) {
                writeList(ini, section, key, p.*where.member);
            } else {
                const std::optional<std::vector<std::string>>& entries = p.*where.member;
                writeList(ini, section, key, entries.value_or(std::vector<std::string>{}));
                if (entries && entries->empty())
                    ini.writeString(section, listKey(key, 0), "");
            }
        },
        row.field);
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
    Project project;
    for (const ProjectKey& row : ProjectKeys)
        readKey(ini, row, project);
    return project;
}

Project loadProjectFile(const std::string& path)
{
    return readProject(IniFile(path));
}

void writeProject(IniFile& ini, const Project& project)
{
    for (const ProjectKey& row : ProjectKeys)
        writeKey(ini, row, project);
}

void saveProjectFile(const std::string& path, const Project& project)
{
    IniFile ini(path);
    writeProject(ini, project);
    ini.updateFile();
}

std::string withProjectExtension(const std::string& path)
{
    const std::string name = namePart(path);
    if (name.empty() || name.find('.') != std::string::npos)
        return path;
    return path + ".Prj";
}

} // namespace kestrane
