// The list-entry rules of C and assembler files: the suffix dropped when a file is added, and
// given back for the makefile.
#include "project/sourceentries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SourceEntries, AddedNamesDropWhatIsTakenForTheSuffix)
{
    const struct {
        const char* name;
        const char* cEntry;
        const char* asmEntry;
    } cases[] = {
        {"main.c", "main", "main.c"},
        {"MAIN.C", "MAIN", "MAIN.C"},
        {"start.s", "start.s", "start"},
        {"Start.S", "Start.S", "Start.S"},
        // A marker anywhere in the name counts, and the last two characters go whatever they are.
        {"lib.cpp", "lib.c", "lib.cpp"},
        {"test.cc", "test.", "test.cc"},
        {"a.s.c", "a.s", "a.s"},
        {"readme.txt", "readme.txt", "readme.txt"},
        {"main", "main", "main"},
        {"", "", ""},
        // Characters, not bytes: an emoji and an accented letter go whole.
        {"x.c\xF0\x9F\x98\x80", "x.", "x.c\xF0\x9F\x98\x80"},
        {"caf\xC3\xA9.s", "caf\xC3\xA9.s", "caf\xC3\xA9"},
        {"\xC3\xA9.c\xC3\xA9", "\xC3\xA9.", "\xC3\xA9.c\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kestrane::cListEntry(c.name), c.cEntry) << c.name;
        EXPECT_EQ(kestrane::asmListEntry(c.name), c.asmEntry) << c.name;
    }
}

TEST(SourceEntries, TheMakefileGetsTheSuffixBack)
{
    const struct {
        const char* entry;
        const char* cFile;
        const char* asmFile;
    } cases[] = {
        {"main", "main.c", "main.s"},
        {"lib.c", "lib.c", "lib.c.s"},
        {"Boot.S", "Boot.S.c", "Boot.S"},
        {"table.s", "table.s.c", "table.s"},
        {"test.", "test..c", "test..s"},
        {"data.asm", "data.asm.c", "data.asm.s"},
        {"", ".c", ".s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kestrane::cSourceFile(c.entry), c.cFile) << c.entry;
        EXPECT_EQ(kestrane::asmSourceFile(c.entry), c.asmFile) << c.entry;
    }
}

// The usual names come back as they were chosen.
TEST(SourceEntries, OrdinaryNamesMakeTheRoundTrip)
{
    for (const char* name : {"main.c", "uart.c", "caf\xC3\xA9.c"})
        EXPECT_EQ(kestrane::cSourceFile(kestrane::cListEntry(name)), name);
    for (const char* name : {"start.s", "Vectors.S", "isr.S"})
        EXPECT_EQ(kestrane::asmSourceFile(kestrane::asmListEntry(name)), name);
}

} // namespace
