#pragma once

#include <string>
#include <vector>

namespace kestrane {

// A processor description file found in a directory.
struct DescriptionFile {
    std::string processor;   // the file name less its last four characters (".dat" in any case)
    std::string fileName;    // the name as the directory listing gave it
};

// The ordinary, non-hidden files of dir whose names match "*.dat" without regard to letter
// case, sorted by name without regard to letter case. A missing directory gives an empty list.
std::vector<DescriptionFile> listDescriptionFiles(const std::string& dir);

} // namespace kestrane
