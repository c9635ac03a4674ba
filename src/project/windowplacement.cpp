#include "project/windowplacement.h"

#include "ini/inifile.h"

namespace kestrane {

namespace {

constexpr std::string_view WindowSection = "Window";
constexpr std::string_view OpenProjectKey = "ProjectFile";

bool isSize(int value)
{
    return value > 0 && value <= MaxWindowExtent;
}

bool isPosition(int value)
{
    return value >= -MaxWindowExtent && value <= MaxWindowExtent;
}

} // namespace

std::optional<WindowPlacement> readWindowPlacement(const IniFile& ini)
{
    WindowPlacement placement;
    placement.width = ini.readInteger(WindowSection, "Width", 0);
    placement.height = ini.readInteger(WindowSection, "Height", 0);
    placement.left = ini.readInteger(WindowSection, "Left", 0);
    placement.top = ini.readInteger(WindowSection, "Top", 0);
    if (!isSize(placement.width) || !isSize(placement.height) || !isPosition(placement.left)
        || !isPosition(placement.top))
        return std::nullopt;
    placement.maximized = ini.readBool(WindowSection, "Maximized", false);
    return placement;
}

std::optional<WindowPlacement> loadWindowPlacement(const std::string& settingsPath)
{
    return readWindowPlacement(IniFile(settingsPath));
}

void writeWindowPlacement(IniFile& ini, const WindowPlacement& placement)
{
    ini.writeInteger(WindowSection, "Left", placement.left);
    ini.writeInteger(WindowSection, "Top", placement.top);
    ini.writeInteger(WindowSection, "Width", placement.width);
    ini.writeInteger(WindowSection, "Height", placement.height);
    ini.writeBool(WindowSection, "Maximized", placement.maximized);
}

std::string readOpenProjectFile(const IniFile& ini)
{
    return ini.readBytes(WindowSection, OpenProjectKey, "");
}

std::string loadOpenProjectFile(const std::string& settingsPath)
{
    return readOpenProjectFile(IniFile(settingsPath));
}

namespace {

void writeSettings(IniFile&& ini, const Project& project, const WindowPlacement& placement,
                   const std::string& openProjectFile)
{
    writeProject(ini, project);
    writeWindowPlacement(ini, placement);
    if (openProjectFile.empty())
        ini.deleteKey(WindowSection, OpenProjectKey);
    else
        ini.writeString(WindowSection, OpenProjectKey, openProjectFile);
    ini.updateFile();
}

} // namespace

void saveSettingsFile(const std::string& path, const Project& project, const WindowPlacement& placement,
                      const std::string& openProjectFile)
{
    writeSettings(IniFile(path), project, placement, openProjectFile);
}

void replaceSettingsFile(const std::string& path, const Project& project, const WindowPlacement& placement,
                         const std::string& openProjectFile)
{
    writeSettings(IniFile::fromText({}, path), project, placement, openProjectFile);
}

} // namespace kestrane
