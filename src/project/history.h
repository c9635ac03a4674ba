#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace kestrane {

constexpr int HistorySize = 6;
using PastProjectList = std::array<std::string, HistorySize>;

// Longer than any path the system can open: such an entry is damage, and would only make the
// menu crawl.
constexpr std::size_t MaxHistoryPathLength = 4096;

// Reads "Past Projects" keys "0".."5", each path as the bytes it is; a missing file or key, or an
// entry longer than MaxHistoryPathLength, gives an empty slot. Throws IniError when the file
// cannot be read.
PastProjectList loadHistoryFile(const std::string& path);
// Writes all six keys; throws IniError "Unable to write to <path>: <reason>".
void saveHistoryFile(const std::string& path, const PastProjectList& entries);

// For the close of one of several running windows: under the lock file "<path>.lock" (waiting up
// to lockWait for another window's close), reads the history as it is now, replays onto it the
// names this window moved to the front (oldest first), writes it and releases the lock. So every
// window's recent projects stay. Returns the list written. Throws IniError as saveHistoryFile does,
// also when the lock is not had in time.
PastProjectList mergeHistoryFile(const std::string& path, const std::vector<std::string>& moves,
                                 std::chrono::milliseconds lockWait = std::chrono::seconds(5));

// The move-to-front walk with its stop mark: name goes to slot 0, entries move down up to the
// first slot whose old text equals name or equals the old text of the slot before it.
void moveToFront(PastProjectList& entries, const std::string& name);

// "k) path", the path as a window shows it (ini/storedtext.h).
std::string historyCaption(int slot, const std::string& path);

} // namespace kestrane
