#pragma once

#include <chrono>
#include <set>
#include <string>
#include <string_view>

namespace kestrane {

// What the installed avrdude says about programmer ids, as `avrdude -c ?` lists them.
struct AvrdudeProgrammers {
    enum class Status {
        Listed,       // avrdude answered with its list: ids holds it
        NotInstalled, // no avrdude on the PATH
        Failed,       // it did not answer in time, or not with a list: problem says how
    };
    Status status = Status::NotInstalled;
    std::set<std::string, std::less<>> ids;
    std::string problem;

    // True only when avrdude listed its programmers and the id is not among them.
    bool unknown(std::string_view id) const { return status == Status::Listed && !ids.contains(id); }
};

// How long the window and kestrane-cli wait for avrdude's list; it takes well under a second.
inline constexpr std::chrono::milliseconds AvrdudeTimeLimit{10000};

// The mark kestrane-cli and the window give an entry that the installed avrdude does not know.
inline constexpr std::string_view UnknownToAvrdude = "(unknown to avrdude)";

// The ids in what `avrdude -c ?` prints: after "Valid programmers are:", one "  id = description"
// line each. Empty when the text holds no such list.
std::set<std::string, std::less<>> parseAvrdudeProgrammerList(std::string_view text);

// The avrdude program on the PATH; empty when there is none.
std::string findAvrdude();

// Runs `program -c ?` and reads its list, ending it after timeLimit. An empty program means
// NotInstalled. Blocks: the window calls it on a worker thread.
AvrdudeProgrammers askAvrdudeProgrammers(const std::string& program, std::chrono::milliseconds timeLimit);

} // namespace kestrane
