#include "project/history.h"

#include "ini/inierror.h"
#include "ini/inifile.h"
#include "ini/storedtext.h"
#include "ini/wholefile.h"

#include <QLockFile>
#include <QString>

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
    for (int k = 0; k < HistorySize; ++k) {
        std::string entry = ini.readBytes(HistorySection, std::to_string(k), "");
        if (entry.size() <= MaxHistoryPathLength)
            entries[static_cast<std::size_t>(k)] = std::move(entry);
    }
    return entries;
}

void saveHistoryFile(const std::string& path, const PastProjectList& entries)
{
    IniFile ini(path);
    for (int k = 0; k < HistorySize; ++k)
        ini.writeString(HistorySection, std::to_string(k), entries[static_cast<std::size_t>(k)]);
    ini.updateFile();
}

PastProjectList mergeHistoryFile(const std::string& path, const std::vector<std::string>& moves,
                                 std::chrono::milliseconds lockWait)
{
    QLockFile lock(QString::fromStdString(path + ".lock"));
    // Only another holder stops the merge. A lock file that cannot be made (a directory that
    // takes no new file, a full disk) leaves it unguarded, as every close was before: the history
    // may still be written in place, or the write says what is wrong.
    if (!lock.tryLock(static_cast<int>(lockWait.count())) && lock.error() == QLockFile::LockFailedError)
        throw IniError("Unable to write to " + nativePath(path) + ": " + nativePath(path + ".lock")
                       + " is held by another program");
    PastProjectList entries = loadHistoryFile(path);
    for (const std::string& name : moves)
        moveToFront(entries, name);
    saveHistoryFile(path, entries);
    return entries;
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
    return std::to_string(slot) + ") " + utf8FromStoredText(path);
}

} // namespace kestrane
