#include "testhelpers.h"

#include <gtest/gtest.h>

TEST(Window, OpensWithItsCaption)
{
    ProgramDir program;
    ScriptedUi ui;
    auto window = program.openWindow(ui);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kestrane 2008.05.05"));
}
