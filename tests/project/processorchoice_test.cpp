// Which processor a project selects: by the name it stores when the list holds it, else by the
// position, as files from before the name was stored do.
#include "project/processorchoice.h"
#include "project/project.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestrane::ProcessorChoice;
using kestrane::Project;

Project stored(int microBox, const std::string& microName)
{
    Project project;
    project.microBox = microBox;
    project.microName = microName;
    return project;
}

TEST(ProcessorChoice, NameWinsOverPositionAndAMissingNameIsReported)
{
    const std::vector<std::string> list{"ATmega8", "ATtiny84A", "ATtiny85", "attiny85"};
    struct Case {
        int microBox;
        const char* microName;
        int position;
        const char* missing;
    };
    const Case cases[] = {
        {1, "ATtiny85", 2, ""},  // a description that sorts earlier moved it from 1 to 2
        {1, "attiny85", 3, ""},  // an exact match first
        {0, "ATTINY84A", 1, ""}, // letter case ignored
        {2, "", 2, ""},          // no name stored: the position, as before
        {9, "", 0, ""},
        {-1, "", -1, ""},
        {-1, "ATmega8", 0, ""},
        {3, "ATtiny13A", 0, "ATtiny13A"}, // as a position that names no entry
    };
    for (const Case& c : cases) {
        const ProcessorChoice choice = kestrane::chooseProcessor(stored(c.microBox, c.microName), list);
        EXPECT_EQ(choice.position, c.position) << c.microBox << " " << c.microName;
        EXPECT_EQ(choice.missingName, c.missing) << c.microBox << " " << c.microName;
    }
    EXPECT_EQ(kestrane::chooseProcessor(stored(0, "ATtiny85"), {}).missingName, "ATtiny85");
}

} // namespace
