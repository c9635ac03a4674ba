#pragma once

#include <string>
#include <vector>

namespace kestrane {

// A processor description file found in a directory.
struct DescriptionFile {
    std::string processor; // the file name less its last four characters (".dat" in any case)
    std::string fileName;  // the name as the directory listing gave it
};

// The ordinary, non-hidden files of dir whose names end in ".dat" without regard to letter
// case, sorted by name without regard to letter case (names equal but for case in byte order).
// A missing or unreadable directory gives an empty list. One pass over the directory: only
// entries with the suffix are looked at further, and only symbolic links or entries whose kind
// the directory does not tell cost a file status each.
std::vector<DescriptionFile> listDescriptionFiles(const std::string& dir);

// The processors of files, in their order.
std::vector<std::string> processorNames(const std::vector<DescriptionFile>& files);

} // namespace kestrane
