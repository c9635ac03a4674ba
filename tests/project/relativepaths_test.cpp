// Paths a project keeps relative to one of its directories.
#include "project/relativepaths.h"

#include <gtest/gtest.h>

using kestrane::pathInside;
using kestrane::resolvedAgainst;

TEST(RelativePaths, InsideADirectoryOrNot)
{
    using Result = std::optional<std::string>;
    // Paths are compared by whole components after "." and ".." are resolved, and a slash at the
    // end makes no difference. The directory itself gives ".", which keeps it apart from nullopt,
    // the answer for a path that is not inside. In the last row the two directories spell the same
    // name in different encodings; the bytes differ, so they are different directories.
    const struct {
        const char* path;
        const char* directory;
        Result inside;
    } cases[] = {
        {"/home/me/blink/include", "/home/me/blink/", "include"},
        {"/home/me/blink/include/", "/home/me/blink", "include"},
        {"/home/me/blink/lib/avr", "/home/me/blink/", "lib/avr"},
        {"/home/me/blink", "/home/me/blink/", "."},
        {"/home/me/blink/../blink/include", "/home/me/blink/", "include"},
        {"/home/me/blinky/include", "/home/me/blink/", std::nullopt}, // a name that only begins alike
        {"/home/me/include", "/home/me/blink/", std::nullopt},
        {"/usr/include", "/", std::nullopt}, // no project lives in the root
        {"include", "/home/me/blink/", std::nullopt},
        {"", "/home/me/blink/", std::nullopt},
        {"/home/me/blink/include", "", std::nullopt},
        // Names in another code page than UTF-8 keep their bytes.
        {"/home/M\xFCller/blink/Z\xE4hler", "/home/M\xFCller/blink", "Z\xE4hler"},
        {"/home/M\xC3\xBCller/Z\xE4hler", "/home/M\xFCller/", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathInside(c.path, c.directory), c.inside) << c.path << " in " << c.directory;
}

TEST(RelativePaths, ResolvedAgainstADirectory)
{
    // The reverse of pathInside: "include" and "." lead back to the full paths. Absolute and empty
    // paths come back unchanged, as does a relative one when the directory is empty or the root.
    // The result is cleaned, so "Z\xE4hler/../inc" loses its first two parts, and bytes that are
    // not UTF-8 survive.
    const struct {
        const char* path;
        const char* directory;
        const char* resolved;
    } cases[] = {
        {"include", "/home/me/blink/", "/home/me/blink/include"},
        {".", "/home/me/blink/", "/home/me/blink"},
        {"../lib", "/home/me/blink/", "/home/me/lib"},
        {"/opt/avr", "/home/me/blink/", "/opt/avr"},
        {"include", "/", "include"}, // nothing is stored relative to the root
        {"include", "", "include"},
        {"", "/home/me/blink/", ""},
        {"Z\xE4hler/../inc", "/home/M\xFCller/", "/home/M\xFCller/inc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolvedAgainst(c.path, c.directory), c.resolved) << c.path << " in " << c.directory;
}
