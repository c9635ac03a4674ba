// The window and kestrane-cli write the same makefile for the same project.
#include "e2ehelpers.h"

#include "common/programdir.h"
#include "common/userinput.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTemporaryDir>

namespace {

struct Makefiles {
    QByteArray fromWindow;
    QByteArray fromCli;
};

// The project file (its TargDir "%1" is a directory that exists) loaded in the window, the include
// directories added and "Create Makefile" then "Save MakeFile" pressed; and kestrane-cli on the same.
// Lock-outs the makefile writes are confirmed on both.
Makefiles makefilesFor(const QByteArray& projectText, const QStringList& includeDirs)
{
    ProgramDir program;
    e2e::copyProgramFiles(program.dir.path());
    QTemporaryDir work;
    const QString project = QDir(work.path()).filePath("same.Prj");
    writeFile(project, QByteArray(projectText).replace("%1", work.path().toUtf8()));

    ScriptedUi ui;
    ui.yesNoAnswer = true;
    auto window = program.openWindow(ui);
    ui.answer(project);
    chooseMenuEntry(*window, "Load1");
    control<QListWidget>(*window, "EDirBox")->addItems(includeDirs);
    press(*window, "BitBtn1");
    const QString fromWindow = QDir(work.path()).filePath("window.mk");
    ui.answer(fromWindow);
    press(*window, "BitBtn3");
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();

    const QString fromCli = QDir(work.path()).filePath("cli.mk");
    QStringList arguments{"makefile", project, "--dir", program.dir.path(), "-o", fromCli, "--yes-lockout"};
    for (const QString& include : includeDirs)
        arguments << "-I" << include;
    const e2e::Run cli = e2e::run(e2e::binary("kestrane-cli"), arguments);
    EXPECT_EQ(cli.status, 0) << cli.err.toStdString();
    return {readFile(fromWindow), readFile(fromCli)};
}

} // namespace

TEST(GuiAndCli, SameMakefileForTheSameProject)
{
    const Makefiles made = makefilesFor(
        "[Settings]\nMicroBox=3\nFormat=1\nOptimize=2\nCStd=3\nProgrammer=9\nPort=6\nTarget=app\nTargDir=%1/\n"
        "CCode 0=app\nCCode 1=uart.c\nACode 0=isr\nACode 1=boot.S\n[Prog]\nProg_Flash=1\nRun_After_Prog=1\n"
        "Increace_Verbosity=1\nDisable_Auto_Verify=1\n[Fuses]\nWrite_Low_Fuses=1\nWrite_Boot_Fuses=1\n"
        "0=217\n1=98\n2=60\n3=253\n",
        {"include", "/opt/avr lib"});
    EXPECT_GT(made.fromWindow.count('\n'), 500); // a whole makefile, not a message
    EXPECT_EQ(made.fromCli, made.fromWindow);
}

// Texts in Windows' code page reach both makefiles as the bytes they are, which name the files on
// disk; a directory given as text is UTF-8.
TEST(GuiAndCli, SameMakefileForAProjectFromWindows)
{
    const Makefiles made = makefilesFor("[Settings]\r\nMicroBox=0\r\nTarget=Z\xE4hler\r\nTargDir=%1/\r\n"
                                        "CCode 0=Z\xE4hler\r\nCCode 1=M\xFCller\r\nACode 0=\xB5s\r\n",
                                        {QString::fromUtf8("/home/J\u00FCrgen/include")});
    EXPECT_EQ(made.fromCli, made.fromWindow);
    for (const char* line : {"TARGET = Z\xE4hler\n",
                             "SRC = Z\xE4hler.c\n",
                             "SRC += M\xFCller.c\n",
                             "ASRC = \xB5s.s\n",
                             "EXTRAINCDIRS =  \"/home/J\xC3\xBCrgen/include\"\n"})
        EXPECT_TRUE(made.fromWindow.contains(line)) << line;
}
