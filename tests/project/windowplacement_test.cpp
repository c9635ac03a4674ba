// The window's place in "Settings.ini": a section of its own beside the project keys.
#include "ini/inifile.h"
#include "project/project.h"
#include "project/windowplacement.h"

#include "common/files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using kestrane::IniFile;
using kestrane::WindowPlacement;

TEST(WindowPlacement, ReadAsStoredOrNoneWhenDamaged)
{
    const struct {
        const char* section;
        std::optional<WindowPlacement> placement;
    } cases[] = {
        {"", std::nullopt}, // a file from before the section
        {"[Window]\nLeft=10\nTop=20\nWidth=900\nHeight=500\nMaximized=1\n", WindowPlacement{10, 20, 900, 500, true}},
        {"[Window]\nWidth=900\nHeight=500\n", WindowPlacement{0, 0, 900, 500, false}},
        {"[Window]\nLeft=-1200\nTop=0\nWidth=900\nHeight=500\n", WindowPlacement{-1200, 0, 900, 500, false}},
        {"[Window]\nLeft=10\nTop=20\nWidth=900\n", std::nullopt},
        {"[Window]\nWidth=0\nHeight=500\n", std::nullopt},
        {"[Window]\nWidth=-900\nHeight=500\n", std::nullopt},
        {"[Window]\nWidth=big\nHeight=500\n", std::nullopt},
        {"[Window]\nWidth=2147483647\nHeight=500\n", std::nullopt},
        {"[Window]\nLeft=2147483000\nWidth=900\nHeight=500\n", std::nullopt},
    };
    for (const auto& [section, placement] : cases)
        EXPECT_EQ(kestrane::readWindowPlacement(IniFile::fromText(std::string("[Settings]\nMicroBox=1\n") + section)),
                  placement)
            << section;
}

// One save writes the project keys and the section; other keys stay, and a project read from
// the file is the same as without the section.
TEST(WindowPlacement, SavedWithTheProjectInOneFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Settings.ini");
    writeFile(path, "; kept\n[Settings]\nMicroBox=3\n");
    kestrane::Project project;
    project.microBox = 2;
    project.target = "blink";
    const WindowPlacement placement{-5, 40, 1000, 600, true};

    kestrane::saveSettingsFile(path.toStdString(), project, placement);
    const QByteArray saved = readFile(path);
    EXPECT_TRUE(saved.startsWith("; kept\n[Settings]\nMicroBox=2\n")) << saved.toStdString();
    EXPECT_TRUE(saved.endsWith("[Window]\nLeft=-5\nTop=40\nWidth=1000\nHeight=600\nMaximized=1\n"))
        << saved.toStdString();
    EXPECT_EQ(kestrane::loadWindowPlacement(path.toStdString()), placement);
    EXPECT_EQ(kestrane::loadProjectFile(path.toStdString()), project);
}
