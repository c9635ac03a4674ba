#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrane {

// The problems a user meets when building or programming, each told with its cause and what to do.

// A tool the action needs and the Debian package that brings it.
struct NeededTool {
    std::string program;
    std::string package;
};

extern const NeededTool MakeTool;
extern const NeededTool CompilerTool;
extern const NeededTool SizeTool;
extern const NeededTool AvrdudeTool;

// Throws std::runtime_error "<program> is not installed ..." naming the package, for the first
// tool PATH does not hold.
void requireTools(const std::vector<NeededTool>& tools);

// Throws std::runtime_error when the directory is missing, no directory or not writable: make
// runs there and writes the makefile and the firmware into it.
void requireWorkingDirectory(const std::string& directory);

// What avrdude's output tells about a failed upload, as cause and remedy: the port's permission
// (the dialout group), a port that is not there, no USB programmer, a bootloader or programmer
// that does not answer (which of the two by the programmer's id; unknown, a bootloader). Nothing
// when the lines show none of these.
// The lines say the programmer, or the bootloader it talks to, does not answer: what to check.
std::optional<std::string> explainNoAnswer(const std::vector<std::string>& lines, const std::string& programmer,
                                           const std::string& port);

std::optional<std::string> explainAvrdudeFailure(const std::vector<std::string>& lines,
                                                 const std::string& programmer = {}, const std::string& port = {});

} // namespace kestrane
