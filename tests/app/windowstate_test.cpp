// The window's state without a window: the recent projects through the history file beside the program.
#include "app/windowstate.h"
#include "common/files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(WindowState, RecentProjectsGoThroughTheHistoryFile)
{
    QTemporaryDir dir;
    WindowState state;
    state.files = kestrane::AppFiles::forProgram((dir.path() + "/kestrane").toStdString());
    writeFile(dir.path() + "/History.Lst", "[Past Projects]\n0=/p/a.Prj\n");

    state.loadHistory();
    state.projectFileName = "/p/b.Prj";
    state.rememberProject();
    state.saveHistory();
    EXPECT_EQ(readFile(dir.path() + "/History.Lst"), "[Past Projects]\n0=/p/b.Prj\n1=/p/a.Prj\n2=\n3=\n4=\n5=\n");
}
