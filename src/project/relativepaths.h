#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrane {

// Paths a project keeps relative to a directory of its own, so that a project folder copied or
// moved elsewhere still names its files. Paths are taken as the bytes they are: one named in
// another code page than UTF-8 comes out as it went in.

// The path relative to the directory when it is the directory (".") or lies inside it
// ("include", "lib/inc"), in the platform's separators; nullopt for a path elsewhere, a relative
// path or an empty one. Both are taken as written: no link is followed.
std::optional<std::string> pathInside(const std::string& path, const std::string& directory);

// Each directory inside `directory` relative to it, every other one as it is: how a project stores
// its include directories, and how its makefile, which make runs in the project's folder, names them.
std::vector<std::string> relativeWhereInside(const std::vector<std::string>& paths, const std::string& directory);

// The relative path resolved against the directory (a file system's root takes none: nothing is
// stored relative to it); an absolute path as it is.
std::string resolvedAgainst(const std::string& path, const std::string& directory);

} // namespace kestrane
