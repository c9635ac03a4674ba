#include "common/files.h"

#include "ini/inierror.h"
#include "ini/inifile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>

using kestrane::IniError;
using kestrane::IniFile;

namespace {

std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const IniError& error) {
        return error.what();
    }
    return "<no error>";
}

TEST(IniWrite, EncodingsOfIntegersAndBooleans)
{
    IniFile ini = IniFile::fromText("");
    ini.writeInteger("Settings", "Port", -1);
    ini.writeBool("Prog", "Prog_Flash", true);
    ini.writeBool("Prog", "Prog_EEProm", false);
    EXPECT_EQ(ini.toText(), "[Settings]\nPort=-1\n[Prog]\nProg_Flash=1\nProg_EEProm=0\n");
}

// Changing one key, adding another and adding a section leaves every other line as it was.
TEST(IniWrite, OtherLinesStayWhereTheyWere)
{
    IniFile ini = IniFile::fromText("; kept comment\r\n"
                                    "[settings]\r\n"
                                    "  MICROBOX = 3  ; not a comment\r\n"
                                    "Unknown=keep me\r\n"
                                    "odd line\r\n"
                                    "\r\n"
                                    "[Mine]\r\n"
                                    "x = 1\r\n");
    ini.writeInteger("Settings", "MicroBox", 5);
    ini.writeString("SETTINGS", "Target", "main");
    ini.writeString("Fuses", "0", "255");
    ini.writeString("Settings", "target", "second");
    EXPECT_EQ(ini.toText(),
              "; kept comment\r\n"
              "[settings]\r\n"
              "MICROBOX=5\r\n"
              "Unknown=keep me\r\n"
              "odd line\r\n"
              "Target=second\r\n"
              "\r\n"
              "[Mine]\r\n"
              "x = 1\r\n"
              "[Fuses]\r\n"
              "0=255\r\n");
}

TEST(IniWrite, DeleteKeyRemovesEveryCopyAndIgnoresMissingKeys)
{
    IniFile ini = IniFile::fromText("[S]\nCCode 0=a\nother=1\nccode 0=b\n");
    ini.deleteKey("s", "CCODE 0");
    ini.deleteKey("S", "CCode 1");
    ini.deleteKey("Nowhere", "x");
    EXPECT_FALSE(ini.hasKey("S", "CCode 0"));
    EXPECT_EQ(ini.toText(), "[S]\nother=1\n");
    ini.writeString("S", "CCode 0", "c");
    EXPECT_EQ(ini.toText(), "[S]\nother=1\nCCode 0=c\n");
}

TEST(IniWrite, ValuesComeBackAsWritten)
{
    const std::string values[] = {"",
                                  " leading",
                                  "trailing ",
                                  "  ",
                                  "\"quoted\"",
                                  "'single'",
                                  "a=b",
                                  "[x]",
                                  ";semi",
                                  "C:\\",
                                  "tab\there",
                                  "\"",
                                  "quote\" inside"};
    IniFile ini = IniFile::fromText("");
    for (std::size_t i = 0; i < std::size(values); ++i)
        ini.writeString("V", std::to_string(i), values[i]);
    const IniFile back = IniFile::fromText(ini.toText());
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(back.readString("V", std::to_string(i), "<missing>"), values[i]);
}

// A file from Windows holds its code page's bytes: read as UTF-8, written back byte for byte while
// the value stays the same, and as UTF-8 once it changes.
TEST(IniWrite, AValueWrittenUnchangedKeepsItsBytes)
{
    const std::string windows = "[Settings]\r\nTarget = M\xFCller \r\nCCode 0=\"Gr\xFC\xDF \"\r\nPort=2\r\n";
    IniFile ini = IniFile::fromText(windows);
    const std::string target = ini.readString("Settings", "Target", "");
    const std::string source = ini.readString("Settings", "CCode 0", "");
    EXPECT_EQ(target, "M\xC3\xBCller");
    EXPECT_EQ(source, "Gr\xC3\xBC\xC3\x9F ");
    ini.writeString("Settings", "Target", target);
    ini.writeString("Settings", "CCode 0", source);
    ini.writeInteger("Settings", "Port", 2);
    EXPECT_EQ(ini.toText(), windows);

    ini.writeString("Settings", "Target", "M\xC3\xBCller2");
    EXPECT_EQ(ini.toText(), "[Settings]\r\nTarget=M\xC3\xBCller2\r\nCCode 0=\"Gr\xFC\xDF \"\r\nPort=2\r\n");
}

TEST(IniWrite, WhatCannotBeStoredIsRefusedNamingTheFile)
{
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"S", "k", "two\nlines"},
        {"S", "k", "cr\rhere"},
        {"S", "a=b", "v"},
        {"S", "[k", "v"},
        {"S", ";k", "v"},
        {"S", "k\n", "v"},
        {"S", "", "v"},
        {"S", " k", "v"},
        {"a]b", "k", "v"},
        {"[S", "k", "v"},
        {"S\nT", "k", "v"},
        {"", "k", "v"},
    };
    IniFile ini = IniFile::fromText("[S]\nk=old\n", "/some/dir/Settings.ini");
    for (const auto& r : refused) {
        const std::string message = messageOf([&] { ini.writeString(r.section, r.key, r.value); });
        EXPECT_TRUE(message.starts_with("Unable to write to "
                                        + QDir::toNativeSeparators("/some/dir/Settings.ini").toStdString()))
            << r.section << "/" << r.key << ": " << message;
    }
    EXPECT_EQ(ini.toText(), "[S]\nk=old\n");
}

TEST(IniWrite, UpdateFileCreatesAndReplacesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Project.Prj";
    writeBytes(path, "; mine\r\n[Settings]\r\nTarget=old\r\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);

    IniFile ini(path.toStdString());
    ini.writeString("Settings", "Target", "new");
    ini.updateFile();
    EXPECT_EQ(readBytes(path), "; mine\r\n[Settings]\r\nTarget=new\r\n");
    const auto kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    EXPECT_EQ(QFile::permissions(path) & (kept | QFileDevice::WriteGroup | QFileDevice::ReadOther), kept);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Project.Prj"});

    const QString fresh = dir.path() + "/History.Lst";
    IniFile created(fresh.toStdString());
    created.writeString("Past Projects", "0", "");
    created.updateFile();
    EXPECT_EQ(IniFile(fresh.toStdString()).readString("Past Projects", "0", "x"), "");
}

TEST(IniWrite, UnwritablePlacesGiveTheMessageWithThePath)
{
    QTemporaryDir dir;
    const QString missingDir = dir.path() + "/no such dir/Settings.ini";
    IniFile ini(missingDir.toStdString());
    ini.writeString("Settings", "Target", "x");
    EXPECT_EQ(messageOf([&] { ini.updateFile(); }),
              "Unable to write to " + QDir::toNativeSeparators(missingDir).toStdString()
                  + ": No such file or directory");

    EXPECT_EQ(messageOf([&] { IniFile::fromText("", dir.path().toStdString()).updateFile(); }),
              "Unable to write to " + QDir::toNativeSeparators(dir.path()).toStdString() + ": it is a directory");
    EXPECT_EQ(messageOf([] { IniFile::fromText("[S]\nk=1\n").updateFile(); }),
              "Unable to write to : no file name was given");
}

// Read-only means the owner's write bit, also for root, whom the system would let write.
TEST(IniWrite, ReadOnlyFileIsRefusedAndStaysWhole)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Settings.ini";
    writeBytes(path, "[Settings]\nTarget=old\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup);

    IniFile ini(path.toStdString());
    ini.writeString("Settings", "Target", "new");
    EXPECT_EQ(messageOf([&] { ini.updateFile(); }),
              "Unable to write to " + QDir::toNativeSeparators(path).toStdString() + ": the file is read-only");
    EXPECT_EQ(readBytes(path), "[Settings]\nTarget=old\n");
}

// A disk that fills up while the file is written (here: a file size limit) leaves the previous
// file whole and no temporary file behind.
TEST(IniWrite, FailedWriteLeavesThePreviousFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Settings.ini";
    const std::string previous = "[Settings]\nTarget=old\n";
    writeBytes(path, previous);

    IniFile ini(path.toStdString());
    for (int i = 0; i < 500; ++i)
        ini.writeString("Settings", "CCode " + std::to_string(i), std::string(40, 'x'));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = messageOf([&] { ini.updateFile(); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(message, "Unable to write to " + QDir::toNativeSeparators(path).toStdString() + ": File too large");
    EXPECT_EQ(readBytes(path), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Settings.ini"});
}

} // namespace
