#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kestrane {

// The makefile in a project's target directory, against the one the project makes now.
enum class MakefileState {
    Absent,   // none there: it is written
    UpToDate, // ours, as the project makes it now
    Stale,    // ours, made from an older state of the project: it is replaced
    Edited,   // ours, changed by hand since: replaced only when the user says so
    Foreign   // not ours, or make would read another file first: replaced only when the user says so
};

struct MakefileCheck {
    MakefileState state = MakefileState::Absent;
    std::string path; // the file concerned: "<dir>makefile", or the Makefile/GNUmakefile make would read
};

// dir ends in the separator. Throws std::runtime_error when the file is there but cannot be read.
MakefileCheck checkMakefile(const std::string& dir, const std::vector<std::string>& lines);

// A makefile there that Kestrane will not replace unasked.
class MakefileNotOurs : public std::runtime_error {
public:
    MakefileNotOurs(MakefileCheck check, const std::string& message)
        : std::runtime_error(message)
        , check_(std::move(check))
    {
    }
    const MakefileCheck& check() const { return check_; }

private:
    MakefileCheck check_;
};

// Makes "<dir>makefile" hold the lines: writes it when absent or stale. An edited or foreign one is
// replaced only with replaceOthers; otherwise throws MakefileNotOurs naming it (another name make
// would read first is never touched: it stays, and throws even with replaceOthers). Returns
// whether the file was written; throws std::runtime_error when it cannot be.
bool syncMakefile(const std::string& dir, const std::vector<std::string>& lines, bool replaceOthers);

} // namespace kestrane
