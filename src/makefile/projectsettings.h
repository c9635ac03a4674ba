#pragma once

#include "makefile/generator.h"

namespace kestrane {

class FusePicker;
struct Project;

// What a makefile is made from, for a project: the only way from a project to the generator, so
// the window and kestrane-cli write the same makefile for it. processor: the project's processor
// holding the project's fuse bytes; its name is "MCU", and F_CPU is the one cpuFrequency() gives for
// the project's typed value and the clock the picker says the bytes select. Positions are applied
// as a list applies them (one that names no entry selects the first; -1 selects nothing and gives
// an empty value). TARGET is Target less a ".c" it ends in (the main C file named with its suffix).
// mainFileOnDisk: what mainCFileExists() says; the main C file is then compiled when the C list
// lacks it. Nothing here reads the disk.
MakefileSettings makefileSettings(const Project& project, const FusePicker& processor, bool mainFileOnDisk);

// Whether the project's main C file, TARGET followed by ".c" in TargDir, is a file on disk: Target
// holds the main file's name, or just the output's name, and only the disk tells them apart.
bool mainCFileExists(const Project& project);

} // namespace kestrane
