#include "project/history.h"

#include "ini/inifile.h"

#include <string>
#include <utility>

namespace kestrane {

namespace {

constexpr const char* HistorySection = "Past Projects";

} // namespace

PastProjectList loadHistoryFile(const std::string& path)
{
    const IniFile ini(path);
    PastProjectList entries;
    for (int k = 0; k < HistorySize; ++k)
        entries[static_cast<std::size_t>(k)] = ini.readString(HistorySection, std::to_string(k), "");
    return entries;
}

void saveHistoryFile(const std::string& path, const PastProjectList& entries)
{
    IniFile ini(path);
    for (int k = 0; k < HistorySize; ++k)
        ini.writeString(HistorySection, std::to_string(k), entries[static_cast<std::size_t>(k)]);
    ini.updateFile();
}

void moveToFront(PastProjectList& entries, const std::string& name)
{
    std::string carried = name;
    bool stop = false;
    for (std::size_t k = 0; k < entries.size() && !stop; ++k) {
        const bool carriedWasThere = carried == entries[k];
        std::swap(carried, entries[k]);
        const bool tookOutName = carried == name;
        stop = carriedWasThere || tookOutName;
    }
}

std::string historyCaption(int slot, const std::string& path)
{
    return std::to_string(slot) + ") " + path;
}

} // namespace kestrane
