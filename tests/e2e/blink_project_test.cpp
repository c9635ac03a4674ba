// A new user's first project, kept whole: the blink firmware for an ATtiny85 on its factory fuses
// (Target main, C Files led, an include directory with led.h) made in the window, saved, opened
// again in a fresh window and turned into a makefile that builds with avr-gcc at the clock the
// fuses select. kestrane-cli makes the same makefile from the same project.
#include "e2ehelpers.h"

#include "common/programdir.h"
#include "common/userinput.h"

#include "app/directorybrowser.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

void copyBlinkSources(const QDir& to)
{
    const QDir from(QStringLiteral(KESTRANE_TEST_DATA "/blink"));
    to.mkpath(QStringLiteral("include"));
    for (const char* name : {"main.c", "led.c", "include/led.h"})
        ASSERT_TRUE(QFile::copy(from.filePath(name), to.filePath(name))) << name;
}

QString lineStarting(const QByteArray& makefile, const QString& start)
{
    for (const QString& line : QString::fromUtf8(makefile).split('\n'))
        if (line.startsWith(start))
            return line;
    return {};
}

} // namespace

TEST(BlinkProject, SavedReopenedAndBuiltThroughTheWindowAndTheCli)
{
    if (!e2e::haveTools({"avr-gcc", "make"}))
        GTEST_SKIP() << "avr-gcc or make is not installed (scripts/setup.sh installs them)";
    ProgramDir program;
    e2e::copyProgramFiles(program.dir.path());
    QTemporaryDir work;
    const QDir dir(work.path());
    copyBlinkSources(dir);
    const QString project = dir.filePath("blink.Prj");

    ScriptedUi ui;
    {
        auto window = program.openWindow(ui);
        auto* microBox = control<QListWidget>(*window, "MicroBox");
        const int attiny85 = linesOf(microBox).indexOf("ATtiny85");
        ASSERT_GE(attiny85, 0);
        clickLine(microBox, attiny85);
        press(*window, "FactoryBut");
        ui.answer(dir.filePath("main.c"));
        doubleClick(control(*window, "Target"));
        ui.answer(dir.filePath("led.c"));
        press(*window, "AddCBut");
        control<DirectoryBrowser>(*window, "DirectoryListBox1")->setCurrentDirectory(dir.filePath("include"));
        press(*window, "SpeedButton2");
        ui.answer(project);
        chooseMenuEntry(*window, "SaveAs1");
        ASSERT_TRUE(window->close());
    }
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    // The next start must owe nothing to the window's own state.
    ASSERT_TRUE(QFile::remove(program.path() + "Settings.ini"));

    {
        auto window = program.openWindow(ui);
        ui.answer(project);
        chooseMenuEntry(*window, "Load1");
        press(*window, "BitBtn1");
        ui.answer(dir.filePath("makefile"));
        press(*window, "BitBtn3");
    }
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    const QByteArray makefile = readFile(dir.filePath("makefile"));
    EXPECT_EQ(lineStarting(makefile, "F_CPU ="), "F_CPU = 1000000");
    EXPECT_EQ(lineStarting(makefile, "MCU ="), "MCU = attiny85");
    // Inside the project folder, which make runs in: relative, so that the folder can move.
    EXPECT_EQ(lineStarting(makefile, "EXTRAINCDIRS ="), "EXTRAINCDIRS =  \"include\"");

    const e2e::Run build = e2e::run("make", {"all"}, work.path());
    ASSERT_EQ(build.status, 0) << build.out.toStdString() << build.err.toStdString();
    EXPECT_TRUE(dir.exists("main.hex"));
    for (const char* object : {"obj/main.o", "obj/led.o"})
        EXPECT_TRUE(dir.exists(object)) << object;
    EXPECT_TRUE(build.out.contains("-DF_CPU=1000000UL")) << build.out.toStdString();

    // The CLI: the clock the factory bytes select, and the same makefile, which builds again.
    const e2e::Run fuses = e2e::run(e2e::binary("kestrane-cli"),
                                    {"fuses", "ATtiny85", "--factory", "--json", "--dir", program.dir.path()});
    ASSERT_EQ(fuses.status, 0) << fuses.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(fuses.out.toUtf8()).object()["clock_hz"].toInteger(), 1000000);
    const e2e::Run clean = e2e::run("make", {"clean"}, work.path());
    ASSERT_EQ(clean.status, 0) << clean.err.toStdString();
    ASSERT_TRUE(QFile::remove(dir.filePath("makefile")));
    const e2e::Run cli = e2e::run(e2e::binary("kestrane-cli"),
                                  {"makefile", project, "--dir", program.dir.path(), "-o", dir.filePath("makefile")});
    ASSERT_EQ(cli.status, 0) << cli.err.toStdString();
    EXPECT_EQ(readFile(dir.filePath("makefile")), makefile);
    const e2e::Run rebuild = e2e::run("make", {"all"}, work.path());
    ASSERT_EQ(rebuild.status, 0) << rebuild.out.toStdString() << rebuild.err.toStdString();
    EXPECT_TRUE(dir.exists("main.hex"));
}
