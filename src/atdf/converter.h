#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kestrane::atdf {

// Reads one device file and writes its description into outDir (made if missing), replacing
// a description of the same name. Returns the path written. Throws std::runtime_error naming
// the file that failed.
std::string convertDeviceFile(const std::string& deviceFilePath, const std::string& outDir);

// The command line "kestrane-atdf OUT_DIR FILE.atdf...": converts every file it can, reports
// each failure on err, and returns the exit status (0 all written, 1 some failed, 2 usage).
int runConverter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace kestrane::atdf
