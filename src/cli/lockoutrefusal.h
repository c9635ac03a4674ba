#pragma once

#include "cli/projectmakefile.h"

#include <QCommandLineOption>

#include <string>

namespace kestrane::cli {

// --yes-lockout: the user knows the bytes written can cut them off from the chip.
QCommandLineOption yesLockoutOption();

// A makefile whose "program" goal writes, in a byte whose Write box is ticked, a setting that can
// cut the user off from the chip (its bytes unknown here) is refused unless confirmed: throws
// CommandError naming each such setting and what is lost.
void refuseUnconfirmedLockouts(const ProjectMakefile& made, const std::string& projectPath, bool confirmed);

} // namespace kestrane::cli
