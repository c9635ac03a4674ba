#pragma once

#include "makefile/generator.h"

#include <string>
#include <vector>

namespace kestrane {

struct Project;

// What a makefile is made from, for a project: the only way from a project to the generator, so
// the window and kestrane-cli write the same makefile for it. microName is the loaded
// description's processor name; positions are applied as a list applies them (one that names no
// entry selects the first; -1 selects nothing and gives an empty value), except that a stored
// programmer or port name wins over the position.
MakefileSettings makefileSettings(const Project& project, const std::string& microName,
                                  const std::vector<std::string>& includeDirs);

} // namespace kestrane
