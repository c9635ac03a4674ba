// Commands reached the way the user reaches them: through menu entries and buttons, with the
// error box as the one place failures show.
#include "projectfixture.h"

#include <QPlainTextEdit>

TEST(Connections, AFailingMenuCommandShowsTheErrorBoxAndTheWindowGoesOn)
{
    ProgramDir program;
    program.write("ATmega8.Dat", "[Micro]\nName=atmega8\n[FuseCount]\nCount=0\n");
    program.write("gone.Prj", "[Settings]\nTargDir=/no/such/dir/\n");
    ScriptedUi ui;
    auto window = program.openWindow(ui);
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();

    ui.answer(program.path() + "gone.Prj");
    chooseMenuEntry(*window, "Load1");
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("/no/such/dir/")) << ui.errors[0].toStdString();

    // The failed load left the history as it was: still empty, so no entry.
    EXPECT_TRUE(recentProjectEntries(*window).isEmpty());
    press(*window, "BitBtn1");
    EXPECT_EQ(ui.errors.size(), 1);
    EXPECT_FALSE(control<QPlainTextEdit>(*window, "MakeEdit")->toPlainText().isEmpty());
}

TEST(Connections, AddedFilesReachTheMakefileWithTheirSuffixes)
{
    ProgramDir program;
    program.write("ATmega8.Dat", "[Micro]\nName=atmega8\n[FuseCount]\nCount=0\n");
    ScriptedUi ui;
    auto window = program.openWindow(ui);
    ui.answer(QStringLiteral("/work/blink/main.c"));
    press(*window, "AddCBut");
    ui.answer(QStringLiteral("/work/blink/uart.c"));
    chooseMenuEntry(*window, "Cfile1");
    ui.answer(QStringLiteral("/work/blink/start.s"));
    press(*window, "AddAsmBut");
    ui.answer(QStringLiteral("/work/blink/Vectors.S"));
    chooseMenuEntry(*window, "Asmfile1");
    press(*window, "BitBtn1");

    const QStringList lines = control<QPlainTextEdit>(*window, "MakeEdit")->toPlainText().split('\n');
    for (const char* line : {"MCU = atmega8", "SRC = main.c", "SRC += uart.c", "ASRC = start.s", "ASRC += Vectors.S"})
        EXPECT_TRUE(lines.contains(line)) << line;
}
