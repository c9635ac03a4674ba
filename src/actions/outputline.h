#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrane {

// What a line of the tools' output tells beyond its text.

enum class Severity { Error, Warning };

// A compiler's or linker's "file:line:[column:] error|warning: text".
struct Diagnostic {
    std::string file; // as the tool wrote it: relative to the directory make ran in, or absolute
    int line = 0;
    int column = 0; // 0 when not given
    Severity severity = Severity::Error;
};

std::optional<Diagnostic> parseDiagnostic(std::string_view line);

// avrdude's progress bar, "Writing | ####" while it grows (50 marks for the whole): the stage and
// its percentage. Nothing for any other text.
struct ToolProgress {
    std::string stage; // "Reading", "Writing"
    int percent = 0;
};

std::optional<ToolProgress> avrdudeProgress(std::string_view line);

} // namespace kestrane
