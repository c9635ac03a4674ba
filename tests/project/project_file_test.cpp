#include "common/addedkeys.h"
#include "common/files.h"

#include "ini/inierror.h"
#include "ini/inifile.h"
#include "project/project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using kestrane::IniFile;
using kestrane::Project;

namespace {

Project everyKeySet()
{
    Project p;
    p.microBox = 2;
    p.microName = "ATtiny85";
    p.format = 1;
    p.optimize = 4;
    p.cStandard = 3;
    p.avrdude.programmer = "stk500";
    p.avrdude.port = "/dev/ttyUSB0";
    p.target = "main";
    p.targetDirectory = "/home/me/blink/";
    p.cpuFrequency = "1000000";
    p.cFiles = {"uart", "timer"};
    p.asmFiles = {"isr"};
    p.includeDirs = {{"/home/me/blink/include", "../lib"}};
    p.avrdude.writeFlash = p.avrdude.writeEeprom = p.avrdude.runAfterProgramming = true;
    p.avrdude.enableCycleCounter = p.avrdude.disableAutoVerify = p.avrdude.increaseVerbosity = true;
    p.avrdude.baud = "19200";
    p.avrdude.bitClock = "125kHz";
    p.avrdude.writeFuses = {true, true, true, true};
    p.avrdude.fuses = {0xD9, 0xE1, 0x3F, 0xFD, 0};
    return p;
}

TEST(ProjectFile, RoundTripThroughARealFileInTheFileOrder)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/blink.Prj";
    const Project saved = everyKeySet();
    kestrane::saveProjectFile(path.toStdString(), saved);

    EXPECT_EQ(readBytes(path),
              "[Settings]\n"
              "MicroBox=2\nMicroName=ATtiny85\nFormat=1\nOptimize=4\nCStd=3\nProgrammer=11\n"
              "ProgrammerName=stk500\nPort=-1\nPortName=/dev/ttyUSB0\n"
              "Target=main\nTargDir=/home/me/blink/\nF_CPU=1000000\n"
              "CCode 0=uart\nCCode 1=timer\nACode 0=isr\n"
              "IncDir 0=include\nIncDir 1=../lib\n" // inside TargDir: relative to it
              "[Prog]\n"
              "Prog_Flash=1\nProg_EEProm=1\nRun_After_Prog=1\nEnable_Cycle_Counter=1\n"
              "Disable_Auto_Verify=1\nIncreace_Verbosity=1\nBaud=19200\nBitClock=125kHz\n"
              "[Fuses]\n"
              "Write_Low_Fuses=1\nWrite_High_Fuses=1\nWrite_Extended_Fuses=1\nWrite_Boot_Fuses=1\n"
              "0=217\n1=225\n2=63\n3=253\n4=0\n");
    EXPECT_EQ(kestrane::loadProjectFile(path.toStdString()), saved);
}

TEST(ProjectFile, EmptyOrMissingFileGivesTheDefaults)
{
    QTemporaryDir dir;
    const QString empty = dir.path() + "/empty.Prj";
    writeBytes(empty, "");
    for (const QString& path : {empty, dir.path() + "/missing.Prj"}) {
        const Project p = kestrane::loadProjectFile(path.toStdString());
        EXPECT_EQ(p, Project{});
        EXPECT_EQ(p.targetDirectory, "/");
        EXPECT_EQ(p.avrdude.fuses, (kestrane::FuseBytes{255, 255, 255, 255, 255}));
        EXPECT_FALSE(p.avrdude.writeFlash);
    }
}

TEST(ProjectFile, SomeKeysInAnyLetterCase)
{
    const Project p = kestrane::readProject(IniFile::fromText("[SETTINGS]\r\nmicrobox=3\r\nTARGDIR=\r\n"
                                                              "[prog]\r\nPROG_FLASH=1\r\n"
                                                              "[fuses]\r\n1=7\r\n"));
    Project expected;
    expected.microBox = 3;
    expected.targetDirectory = "";
    expected.avrdude.writeFlash = true;
    expected.avrdude.fuses[1] = 7;
    EXPECT_EQ(p, expected);
}

// Files from before include directories were stored have none of their keys: the reader says
// so, and the window then keeps its list. An empty list is stored as one empty key.
TEST(ProjectFile, IncludeDirectoriesStoredOrNot)
{
    using Dirs = std::optional<std::vector<std::string>>;
    const std::pair<const char*, Dirs> cases[] = {
        {"[Settings]\nCCode 0=main\n", std::nullopt},
        {"[Settings]\nIncDir 0=\n", std::vector<std::string>{}},
        {"[Settings]\nIncDir 7=b\nIncDir 3=a\nIncDir 4=\nIncDir 256=never\n", std::vector<std::string>{"a", "b"}},
        {"[Settings]\nIncDir 256=never\n", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(kestrane::readProject(IniFile::fromText(text)).includeDirs, expected) << text;

    for (const Dirs& dirs : {Dirs{}, Dirs{std::vector<std::string>{}}, Dirs{{"inc"}}}) {
        IniFile ini = IniFile::fromText("[Settings]\nIncDir 0=old\nIncDir 1=older\nIncDir 2=oldest\n");
        Project p;
        p.includeDirs = dirs;
        kestrane::writeProject(ini, p);
        EXPECT_EQ(kestrane::readProject(ini).includeDirs, dirs) << ini.toText();
    }
}

TEST(ProjectFile, FuseBytesKeepTheLowEightBits)
{
    const Project p = kestrane::readProject(IniFile::fromText("[Fuses]\n0=300\n1=-1\n2=abc\n3=256\n4=-256\n"));
    EXPECT_EQ(p.avrdude.fuses, (kestrane::FuseBytes{44, 255, 255, 0, 0}));
}

TEST(ProjectFile, ListGapsCloseUpAndOnlyKeys0To255AreRead)
{
    const Project p = kestrane::readProject(IniFile::fromText("[Settings]\n"
                                                              "CCode 9=second\nCCode 5=\nCCode 2=first\n"
                                                              "CCode 256=never\nCCode 255=last\n"
                                                              "ACode 1=only\nACode 02=leading zero\n"));
    EXPECT_EQ(p.cFiles, (std::vector<std::string>{"first", "second", "last"}));
    EXPECT_EQ(p.asmFiles, (std::vector<std::string>{"only"}));
}

// A save changes only the project's keys; list keys a reader would see from an earlier, longer
// list are cleared, and the entries that stay keep their place.
TEST(ProjectFile, SavingIntoAnExistingFileKeepsForeignLines)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/old.Prj";
    std::string old = "; written by hand\n[Settings]\nMicroBox=1\nNotes=keep\n";
    for (int i = 0; i < 200; ++i)
        old += "CCode " + std::to_string(i) + "=file" + std::to_string(i) + "\n";
    old += "CCode 256=beyond the reader\n[Extra]\nx=1\n";
    writeBytes(path, old);

    Project p;
    p.cFiles = {"a"};
    kestrane::saveProjectFile(path.toStdString(), p);

    const std::string text = readBytes(path);
    const std::string start =
        "; written by hand\n[Settings]\nMicroBox=0\nNotes=keep\nCCode 0=a\nCCode 256=beyond the reader\n";
    EXPECT_TRUE(text.starts_with(start)) << text;
    EXPECT_NE(text.find("[Extra]\nx=1\n"), std::string::npos);
    EXPECT_EQ(kestrane::loadProjectFile(path.toStdString()).cFiles, std::vector<std::string>{"a"});
}

// A project saved on Windows, in its code page and with CR LF, comes back byte for byte when it is
// saved unchanged. Its texts are the bytes the file holds, which name its files and go to the
// makefile as they are; only ASCII blanks around a value are no part of it, a no-break space is.
TEST(ProjectFile, AnUnchangedProjectFromWindowsIsSavedByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/M\u00FCller.Prj";
    const std::string windows = "[Settings]\r\nMicroBox=0\r\nFormat=0\r\nOptimize=0\r\nCStd=0\r\nProgrammer=11\r\n"
                                "Port=-1\r\nPortName=/dev/tty\xC4\xD6\xA0\r\nTarget=Z\xE4hler\r\n"
                                "TargDir=C:\\M\xFCller\\\r\nCCode 0=Z\xE4hler\r\n"
                                "CCode 1=\x84"
                                "Anf\xFChrung\x93\r\nACode 0=isr\r\n"
                                "[Prog]\r\nProg_Flash=1\r\nProg_EEProm=0\r\nRun_After_Prog=0\r\n"
                                "Enable_Cycle_Counter=0\r\nDisable_Auto_Verify=0\r\nIncreace_Verbosity=0\r\n"
                                "Baud=\xA0\r\nBitClock= 10\xA0\t\r\n"
                                "[Fuses]\r\nWrite_Low_Fuses=0\r\nWrite_High_Fuses=0\r\nWrite_Extended_Fuses=0\r\n"
                                "Write_Boot_Fuses=0\r\n0=255\r\n1=255\r\n2=255\r\n3=255\r\n4=255\r\n";
    writeBytes(path, windows);

    const Project p = kestrane::loadProjectFile(path.toStdString());
    EXPECT_EQ(p.target, "Z\xE4hler");
    EXPECT_EQ(p.targetDirectory, "C:\\M\xFCller\\");
    EXPECT_EQ(p.cFiles,
              (std::vector<std::string>{"Z\xE4hler",
                                        "\x84"
                                        "Anf\xFChrung\x93"}));
    EXPECT_EQ(p.avrdude.port, "/dev/tty\xC4\xD6\xA0");
    EXPECT_EQ(p.avrdude.baud, "\xA0");
    EXPECT_EQ(p.avrdude.bitClock, "10\xA0");
    kestrane::saveProjectFile(path.toStdString(), p);
    // Every line comes back as it was; only the keys this version adds join the end of their section.
    const QByteArray saved = QByteArray::fromStdString(readBytes(path));
    EXPECT_EQ(withoutAddedKeys(saved), withoutAddedKeys(QByteArray::fromStdString(windows)));
    for (const char* line : {"\nPortName=/dev/tty\xC4\xD6\xA0\r\n", "\nBaud=\xA0\r\n", "\nBitClock= 10\xA0\t\r\n"})
        EXPECT_TRUE(saved.contains(line)) << line;
    EXPECT_TRUE(saved.contains("ACode 0=isr\r\nMicroName=\r\n")) << saved.toStdString();
}

TEST(ProjectFile, AFailedSaveLeavesThePreviousFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/locked.Prj";
    writeBytes(path, "[Settings]\nTarget=old\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    try {
        kestrane::saveProjectFile(path.toStdString(), everyKeySet());
        FAIL() << "no error";
    } catch (const kestrane::IniError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Unable to write to " + QDir::toNativeSeparators(path).toStdString() + ": the file is read-only");
    }
    EXPECT_EQ(readBytes(path), "[Settings]\nTarget=old\n");

    // A name the file cannot hold is refused before anything reaches the disk.
    const QString other = dir.path() + "/other.Prj";
    writeBytes(other, "[Settings]\nTarget=old\n");
    Project odd;
    odd.cFiles = {"two\nlines"};
    EXPECT_THROW(kestrane::saveProjectFile(other.toStdString(), odd), kestrane::IniError);
    EXPECT_EQ(readBytes(other), "[Settings]\nTarget=old\n");
}

} // namespace

TEST(ProjectFile, ANameWithoutExtensionGetsPrj)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/home/ann/blink", "/home/ann/blink.Prj"},
        {"/home/ann/blink.Prj", "/home/ann/blink.Prj"},
        {"/home/ann/blink.v2", "/home/ann/blink.v2"},   // an extension of the user's own
        {"/home/ann.d/blink", "/home/ann.d/blink.Prj"}, // a dot in the directory is no extension
        {"/home/ann/.blink", "/home/ann/.blink"},       // a hidden name, as Qt's dialog leaves it
        {"blink", "blink.Prj"},
    };
    for (const auto& [typed, saved] : cases)
        EXPECT_EQ(kestrane::withProjectExtension(typed), saved) << typed;
}

// A project file inside its target directory names it relative to itself as well: read where
// the folder has moved to, the project names the moved folder and the include directories in it.
// Where the relative place is no directory (the file alone was copied), TargDir holds as before.
TEST(ProjectFile, FolderMovedWithItsProject)
{
    QTemporaryDir first;
    Project p;
    p.target = "main";
    p.targetDirectory = first.path().toStdString() + "/src/";
    p.includeDirs = {{first.path().toStdString() + "/src/include", "/opt/avr/include"}};
    ASSERT_TRUE(QDir(first.path()).mkpath("src/include"));
    kestrane::saveProjectFile((first.path() + "/blink.Prj").toStdString(), p);
    const QByteArray text = readFile(first.path() + "/blink.Prj");
    EXPECT_TRUE(text.contains("\nTargDir=" + first.path().toUtf8() + "/src/\nTargDirRelative=src\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\nIncDir 0=include\nIncDir 1=/opt/avr/include\n")) << text.toStdString();

    QTemporaryDir second;
    ASSERT_TRUE(QDir(second.path()).mkpath("src/include"));
    writeFile(second.path() + "/blink.Prj", text);
    const Project moved = kestrane::loadProjectFile((second.path() + "/blink.Prj").toStdString());
    EXPECT_EQ(moved.targetDirectory, second.path().toStdString() + "/src/");
    EXPECT_EQ(moved.includeDirs,
              (std::vector<std::string>{second.path().toStdString() + "/src/include", "/opt/avr/include"}));

    QTemporaryDir alone;
    writeFile(alone.path() + "/blink.Prj", text);
    EXPECT_EQ(kestrane::loadProjectFile((alone.path() + "/blink.Prj").toStdString()), p);

    // A target directory outside the project's folder is stored in full only, and a key left by an
    // earlier save goes.
    p.targetDirectory = second.path().toStdString() + "/src/";
    kestrane::saveProjectFile((first.path() + "/blink.Prj").toStdString(), p);
    EXPECT_FALSE(readFile(first.path() + "/blink.Prj").contains("TargDirRelative"));
}
