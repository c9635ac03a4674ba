// The marker by which Kestrane knows its own makefile, and knows it untouched.
#include "makefile/generator.h"
#include "makefile/ownmakefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kestrane::MakefileOrigin;
using kestrane::makefileOrigin;

// The line end follows every line, the last one too, so {"a", "b"} with "\n" gives "a\nb\n" and an
// empty list gives an empty text.
std::string joined(const std::vector<std::string>& lines, const char* lineEnd)
{
    std::string text;
    for (const std::string& line : lines)
        (text += line) += lineEnd;
    return text;
}

// Each call uses the same settings, so the tests below can edit a copy of the result and know that
// nothing else differs.
std::vector<std::string> made()
{
    kestrane::MakefileSettings settings;
    settings.format = "ihex";
    settings.target = "main";
    settings.cFiles = {"main"};
    return kestrane::generateMakefile(settings);
}

TEST(OwnMakefile, GeneratedMakefilesCarryOneMarkerWithTheirChecksum)
{
    const std::vector<std::string> lines = made();
    const auto markers = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("# This file is automatically created by Kestrane (checksum ");
    });
    EXPECT_EQ(markers, 1);
    // Either line end: a makefile saved on Windows is still ours.
    EXPECT_EQ(makefileOrigin(joined(lines, "\n")), MakefileOrigin::Own);
    EXPECT_EQ(makefileOrigin(joined(lines, "\r\n")), MakefileOrigin::Own);
    // Another project's makefile carries another checksum.
    kestrane::MakefileSettings other;
    other.target = "other";
    // Shows first that the two makefiles differ; were they equal, the next check would only repeat
    // the one above.
    EXPECT_NE(kestrane::generateMakefile(other), lines);
    EXPECT_EQ(makefileOrigin(joined(kestrane::generateMakefile(other), "\n")), MakefileOrigin::Own);
}

TEST(OwnMakefile, ChangedOrForeignTextsAreToldApart)
{
    const std::vector<std::string> lines = made();
    std::vector<std::string> edited = lines;
    // One blank at the end of a line is already an edit. The index needs a makefile of at least 61
    // lines.
    edited[60] += " ";
    std::vector<std::string> longer = lines;
    longer.push_back("CFLAGS += -DDEBUG");
    std::vector<std::string> unmarked = lines;
    for (std::string& line : unmarked)
        if (line.starts_with("# This file is automatically created by Kestrane"))
            line = "# This file is automatically created by Kestrane.";
    // A changed line, an added line and the whole makefile written twice all count as edited,
    // because a marker is still there. Without a checksum in the marker line, as in unmarked, the
    // text is foreign, and so is an empty one.
    const struct {
        std::string text;
        MakefileOrigin origin;
    } cases[] = {
        {joined(edited, "\n"), MakefileOrigin::Edited},
        {joined(longer, "\n"), MakefileOrigin::Edited},
        {joined(lines, "\n") + joined(lines, "\n"), MakefileOrigin::Edited},
        {joined(unmarked, "\n"), MakefileOrigin::Foreign},
        {"all:\n\techo hello\n", MakefileOrigin::Foreign},
        {"", MakefileOrigin::Foreign},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makefileOrigin(c.text), c.origin) << c.text.substr(0, 200);
}

} // namespace
