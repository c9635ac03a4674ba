#include "project/project.h"

#include "ini/inifile.h"
#include "ini/wholefile.h"
#include "project/appfiles.h"
#include "project/programmerchoice.h"
#include "project/relativepaths.h"

#include <QDir>
#include <QFileInfo>

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace kestrane {

namespace {

constexpr std::string_view SettingsSection = "Settings";
constexpr std::string_view ProgSection = "Prog";
constexpr std::string_view FusesSection = "Fuses";
// The spare fifth byte has a key of its own; the other four come from the fuse byte table.
constexpr std::string_view SpareFuseKey = "4";
// The list keys a reader looks at, and so the ones a writer clears before it writes a list.
constexpr int ListKeyCount = 256;

// Where a key lives in a file.
struct Key {
    std::string_view section;
    std::string_view name; // for a list the prefix, e.g. "CCode " for "CCode 0"
};

// Where a value lives in a Project: a member of its own, or of its avrdude settings.
template <class T>
class Place {
public:
    constexpr Place(T Project::*member)
        : member_(member)
    {
    }
    constexpr Place(T AvrdudeSettings::*member)
        : avrdudeMember_(member)
    {
    }

    T& in(Project& p) const { return member_ ? p.*member_ : p.avrdude.*avrdudeMember_; }
    const T& in(const Project& p) const { return member_ ? p.*member_ : p.avrdude.*avrdudeMember_; }

private:
    T Project::*member_ = nullptr;
    T AvrdudeSettings::*avrdudeMember_ = nullptr;
};

std::string listKey(std::string_view prefix, int i)
{
    return std::string(prefix) + std::to_string(i);
}

std::vector<std::string> readList(const IniFile& ini, Key key)
{
    std::vector<std::string> entries;
    for (int i = 0; i < ListKeyCount; ++i) {
        std::string value = ini.readBytes(key.section, listKey(key.name, i), "");
        if (!value.empty())
            entries.push_back(std::move(value));
    }
    return entries;
}

void writeList(IniFile& ini, Key key, const std::vector<std::string>& entries)
{
    // Entries go over the keys in place, so that an unchanged entry keeps its line; every further
    // key a reader would look at goes, so no entry of a longer list saved earlier comes back.
    for (std::size_t i = 0; i < entries.size(); ++i)
        ini.writeString(key.section, listKey(key.name, static_cast<int>(i)), entries[i]);
    for (int i = static_cast<int>(entries.size()); i < ListKeyCount; ++i)
        ini.deleteKey(key.section, listKey(key.name, i));
}

// The kinds of value a key holds, each read and written in one place. A file without the key
// reads as what a new Project holds there.
struct Number { // a decimal, e.g. a list position
    Place<int> place;
    void read(const IniFile& ini, Key key, Project& p) const
    {
        place.in(p) = ini.readInteger(key.section, key.name, place.in(p));
    }
    void write(IniFile& ini, Key key, const Project& p) const { ini.writeInteger(key.section, key.name, place.in(p)); }
};

struct Text { // the bytes the file holds, whatever their code page
    Place<std::string> place;
    void read(const IniFile& ini, Key key, Project& p) const
    {
        place.in(p) = ini.readBytes(key.section, key.name, place.in(p));
    }
    void write(IniFile& ini, Key key, const Project& p) const { ini.writeString(key.section, key.name, place.in(p)); }
};

struct Flag { // "1" or "0"
    Place<bool> place;
    void read(const IniFile& ini, Key key, Project& p) const
    {
        place.in(p) = ini.readBool(key.section, key.name, place.in(p));
    }
    void write(IniFile& ini, Key key, const Project& p) const { ini.writeBool(key.section, key.name, place.in(p)); }
};

struct WriteTick { // AvrdudeSettings::writeFuses[byte], as a Flag
    FuseByteIndex byte;
    void read(const IniFile& ini, Key key, Project& p) const
    {
        bool& tick = p.avrdude.writeFuses[byte];
        tick = ini.readBool(key.section, key.name, tick);
    }
    void write(IniFile& ini, Key key, const Project& p) const
    {
        ini.writeBool(key.section, key.name, p.avrdude.writeFuses[byte]);
    }
};

struct FuseValue { // AvrdudeSettings::fuses[byte]: a Number's low eight bits
    FuseByteIndex byte;
    void read(const IniFile& ini, Key key, Project& p) const
    {
        std::uint8_t& value = p.avrdude.fuses[byte];
        value = lowEightBits(ini.readInteger(key.section, key.name, value));
    }
    void write(IniFile& ini, Key key, const Project& p) const
    {
        ini.writeInteger(key.section, key.name, p.avrdude.fuses[byte]);
    }
};

// Stored twice (project/programmerchoice.h): the position under the row's key, for old readers,
// and the name under nameKey, which wins when it is there.
struct ByNameAndPosition {
    Place<std::string> place;
    std::string_view nameKey;
    std::string (*at)(int position);
    int (*positionOf)(const std::string& name);
    void read(const IniFile& ini, Key key, Project& p) const
    {
        std::string& name = place.in(p);
        name = at(ini.readInteger(key.section, key.name, positionOf(name)));
        if (std::string stored = ini.readBytes(key.section, nameKey, ""); !stored.empty())
            name = std::move(stored);
    }
    void write(IniFile& ini, Key key, const Project& p) const
    {
        ini.writeInteger(key.section, key.name, positionOf(place.in(p)));
        ini.writeString(key.section, nameKey, place.in(p));
    }
};

struct List { // keys "<key>0" to "<key>255", empty ones skipped
    Place<std::vector<std::string>> place;
    void read(const IniFile& ini, Key key, Project& p) const { place.in(p) = readList(ini, key); }
    void write(IniFile& ini, Key key, const Project& p) const { writeList(ini, key, place.in(p)); }
};

// The folder of the project file the document was read from or is written to; empty for none.
std::string projectFolder(const IniFile& ini)
{
    if (ini.path().empty())
        return {};
    // An absolute path's folder by its bytes, so that one named in another code page stays so.
    const std::string& path = ini.path();
    if (QDir::isAbsolutePath(QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size())))) {
        std::string folder = directoryPart(path);
        if (folder.size() > 1 && folder[folder.size() - 2] != ':') // the root keeps its separator
            folder.pop_back();
        return folder;
    }
    return QFileInfo(QString::fromStdString(ini.path())).absolutePath().toStdString();
}

// The target directory relative to the project file's folder, when it lies inside it. Read, it
// names the target directory where the file now is, if that is a directory, so that a project
// folder copied or moved elsewhere names itself and not the folder it came from; it must come
// after TargDir in the table. Old readers take TargDir, which holds the directory in full as before.
struct RelativeTargetDirectory {
    void read(const IniFile& ini, Key key, Project& p) const
    {
        const std::string relative = ini.readBytes(key.section, key.name, "");
        const std::string folder = projectFolder(ini);
        if (relative.empty() || folder.empty())
            return;
        const std::string moved = resolvedAgainst(relative, folder);
        if (isDirectory(moved))
            p.targetDirectory = withTrailingSeparator(moved);
    }
    void write(IniFile& ini, Key key, const Project& p) const
    {
        if (const auto inside = pathInside(p.targetDirectory, projectFolder(ini)))
            ini.writeString(key.section, key.name, *inside);
        else
            ini.deleteKey(key.section, key.name);
    }
};

// Directories in a List that a file may lack altogether: with none of its keys it reads as
// nullopt. An empty list is written as one empty key, so that it reads back as empty rather than
// as lacking. A directory inside the target directory is written relative to it, and a relative
// one that names a place inside it is read as that place (one that climbs out, "../lib", stays as
// written); so the row must come after TargDir's.
struct OptionalDirectoryList {
    std::optional<std::vector<std::string>> Project::*member;
    void read(const IniFile& ini, Key key, Project& p) const
    {
        p.*member = std::nullopt;
        for (int i = 0; i < ListKeyCount; ++i) {
            if (ini.hasKey(key.section, listKey(key.name, i))) {
                p.*member = resolved(readList(ini, key), p.targetDirectory);
                return;
            }
        }
    }
    void write(IniFile& ini, Key key, const Project& p) const
    {
        const std::optional<std::vector<std::string>>& entries = p.*member;
        writeList(ini, key, relativeWhereInside(entries.value_or(std::vector<std::string>{}), p.targetDirectory));
        if (entries && entries->empty())
            ini.writeString(key.section, listKey(key.name, 0), "");
    }
    static std::vector<std::string> resolved(std::vector<std::string> entries, const std::string& targetDirectory)
    {
        for (std::string& entry : entries) {
            std::string inside = resolvedAgainst(entry, targetDirectory);
            if (inside != entry && pathInside(inside, targetDirectory))
                entry = std::move(inside);
        }
        return entries;
    }
};

// One key of the project file (two for a value stored by name and by position).
struct ProjectKey {
    Key key;
    std::variant<Number, Text, Flag, WriteTick, FuseValue, ByNameAndPosition, List, RelativeTargetDirectory,
                 OptionalDirectoryList>
        field;
};

// The project file format: reading and writing go through this table row by row, and a new file
// holds the keys in its order. Its names never change.
constexpr ProjectKey ProjectKeys[] = {
    {{SettingsSection, "MicroBox"}, Number{&Project::microBox}},
    {{SettingsSection, "MicroName"}, Text{&Project::microName}},
    {{SettingsSection, "Format"}, Number{&Project::format}},
    {{SettingsSection, "Optimize"}, Number{&Project::optimize}},
    {{SettingsSection, "CStd"}, Number{&Project::cStandard}},
    {{SettingsSection, "Programmer"},
     ByNameAndPosition{&AvrdudeSettings::programmer, "ProgrammerName", programmerAt, storedProgrammerPosition}},
    {{SettingsSection, "Port"}, ByNameAndPosition{&AvrdudeSettings::port, "PortName", portAt, storedPortPosition}},
    {{SettingsSection, "Target"}, Text{&Project::target}},
    {{SettingsSection, "TargDir"}, Text{&Project::targetDirectory}},
    {{SettingsSection, "TargDirRelative"}, RelativeTargetDirectory{}},
    {{SettingsSection, "F_CPU"}, Text{&Project::cpuFrequency}},
    {{SettingsSection, "CCode "}, List{&Project::cFiles}},
    {{SettingsSection, "ACode "}, List{&Project::asmFiles}},
    {{SettingsSection, "IncDir "}, OptionalDirectoryList{&Project::includeDirs}},
    {{ProgSection, "Prog_Flash"}, Flag{&AvrdudeSettings::writeFlash}},
    {{ProgSection, "Prog_EEProm"}, Flag{&AvrdudeSettings::writeEeprom}},
    {{ProgSection, "Run_After_Prog"}, Flag{&AvrdudeSettings::runAfterProgramming}},
    {{ProgSection, "Enable_Cycle_Counter"}, Flag{&AvrdudeSettings::enableCycleCounter}},
    {{ProgSection, "Disable_Auto_Verify"}, Flag{&AvrdudeSettings::disableAutoVerify}},
    {{ProgSection, "Increace_Verbosity"}, Flag{&AvrdudeSettings::increaseVerbosity}},
    {{ProgSection, "Baud"}, Text{&AvrdudeSettings::baud}},
    {{ProgSection, "BitClock"}, Text{&AvrdudeSettings::bitClock}},
    {{FusesSection, fuseByte(FuseLow).writeKey}, WriteTick{FuseLow}},
    {{FusesSection, fuseByte(FuseHigh).writeKey}, WriteTick{FuseHigh}},
    {{FusesSection, fuseByte(FuseExt).writeKey}, WriteTick{FuseExt}},
    {{FusesSection, fuseByte(FuseBoot).writeKey}, WriteTick{FuseBoot}},
    {{FusesSection, fuseByte(FuseHigh).projectKey}, FuseValue{FuseHigh}},
    {{FusesSection, fuseByte(FuseLow).projectKey}, FuseValue{FuseLow}},
    {{FusesSection, fuseByte(FuseBoot).projectKey}, FuseValue{FuseBoot}},
    {{FusesSection, fuseByte(FuseExt).projectKey}, FuseValue{FuseExt}},
    {{FusesSection, SpareFuseKey}, FuseValue{FuseSpare}},
};

} // namespace

std::string defaultTargetDirectory()
{
#ifdef _WIN32
    return "C:\\";
#else
    return "/";
#endif
}

AvrdudeSettings defaultAvrdudeSettings()
{
    AvrdudeSettings avrdude;
    avrdude.programmer = programmerAt(0);
    avrdude.port = portAt(0);
    return avrdude;
}

Project readProject(const IniFile& ini)
{
    Project project;
    for (const ProjectKey& row : ProjectKeys)
        std::visit([&](const auto& field) { field.read(ini, row.key, project); }, row.field);
    return project;
}

Project loadProjectFile(const std::string& path)
{
    return readProject(IniFile(path));
}

void writeProject(IniFile& ini, const Project& project)
{
    for (const ProjectKey& row : ProjectKeys)
        std::visit([&](const auto& field) { field.write(ini, row.key, project); }, row.field);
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
