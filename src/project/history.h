#pragma once

#include <array>
#include <string>

namespace kestrane {

constexpr int HistorySize = 6;
using PastProjectList = std::array<std::string, HistorySize>;

// Reads "Past Projects" keys "0".."5"; missing file or keys give empty slots.
PastProjectList loadHistoryFile(const std::string& path);
// Writes all six keys; throws "Unable to write to <path>".
void saveHistoryFile(const std::string& path, const PastProjectList& entries);

// The move-to-front walk with its stop mark: name goes to slot 0, entries move down up to the
// first slot whose old text equals name or equals the old text of the slot before it.
void moveToFront(PastProjectList& entries, const std::string& name);

// "k) path"
std::string historyCaption(int slot, const std::string& path);

} // namespace kestrane
