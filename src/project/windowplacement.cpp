#include "project/windowplacement.h"

#include "ini/inifile.h"

namespace kestrane {

namespace {

constexpr std::string_view WindowSection = "Window";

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

namespace {

void writeSettings(IniFile&& ini, const Project& project, const WindowPlacement& placement)
{
    writeProject(ini, project);
    writeWindowPlacement(ini, placement);
    ini.updateFile();
}

} // namespace

void saveSettingsFile(const std::string& path, const Project& project, const WindowPlacement& placement)
{
    writeSettings(IniFile(path), project, placement);
}

void replaceSettingsFile(const std::string& path, const Project& project, const WindowPlacement& placement)
{
    writeSettings(IniFile::fromText({}, path), project, placement);
}

} // namespace kestrane
