#pragma once

#include "makefile/generator.h"

namespace kestrane {

struct Project;
struct ProcessorDescription;

// What a makefile is made from, for a project: the only way from a project to the generator, so
// the window and kestrane-cli write the same makefile for it. processor is the loaded description
// (its name is "MCU", its options tell the clock the project's fuse bytes select). Positions are
// applied as a list applies them (one that names no entry selects the first; -1 selects nothing
// and gives an empty value), except that a stored programmer or port name wins over the position.
// TARGET is Target less a ".c" it ends in (the main C file named with its suffix); the main C
// file, TARGET followed by ".c", is compiled when it is a file in TargDir that the C list lacks.
// F_CPU is the one cpuFrequency() gives.
MakefileSettings makefileSettings(const Project& project, const ProcessorDescription& processor);

} // namespace kestrane
