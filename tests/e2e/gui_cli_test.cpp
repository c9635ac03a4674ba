// The window and kestrane-cli write the same makefile for the same project.
#include "e2ehelpers.h"

#include "common/programdir.h"
#include "common/userinput.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTemporaryDir>

TEST(GuiAndCli, SameMakefileForTheSameProject)
{
    ProgramDir program;
    e2e::copyProgramFiles(program.dir.path());
    QTemporaryDir work;
    const QString project = QDir(work.path()).filePath("same.Prj");
    writeFile(project, QStringLiteral(
        "[Settings]\nMicroBox=3\nFormat=1\nOptimize=2\nCStd=3\nProgrammer=9\nPort=6\nTarget=app\nTargDir=%1/\n"
        "CCode 0=app\nCCode 1=uart.c\nACode 0=isr\nACode 1=boot.S\n[Prog]\nProg_Flash=1\nRun_After_Prog=1\n"
        "Increace_Verbosity=1\nDisable_Auto_Verify=1\n[Fuses]\nWrite_Low_Fuses=1\nWrite_Boot_Fuses=1\n"
        "0=217\n1=98\n2=60\n3=253\n").arg(work.path()).toUtf8());

    ScriptedUi ui;
    auto window = program.openWindow(ui);
    ui.answer(project);
    chooseMenuEntry(*window, "Load1");
    auto* includeDirs = control<QListWidget>(*window, "EDirBox");
    includeDirs->addItem("include");
    includeDirs->addItem("/opt/avr lib");
    press(*window, "BitBtn1");
    const QString fromWindow = QDir(work.path()).filePath("window.mk");
    ui.answer(fromWindow);
    press(*window, "BitBtn3");
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();

    const QString fromCli = QDir(work.path()).filePath("cli.mk");
    const e2e::Run cli = e2e::run(e2e::binary("kestrane-cli"),
                                  {"makefile", project, "--dir", program.dir.path(), "-I", "include", "-I",
                                   "/opt/avr lib", "-o", fromCli});
    ASSERT_EQ(cli.status, 0) << cli.err.toStdString();

    const QByteArray expected = readFile(fromWindow);
    EXPECT_GT(expected.count('\n'), 600);
    EXPECT_EQ(readFile(fromCli), expected);
}
