// Commands reached the way the user reaches them: through menu entries and buttons, with the
// error box as the one place failures show.
#include "testhelpers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

TEST(Connections, AFailingMenuCommandShowsTheErrorBoxAndTheWindowGoesOn)
{
    ProgramDir program;
    program.write("ATmega8.Dat", "[Micro]\nName=atmega8\n");
    program.write("gone.Prj", "[Settings]\nTargDir=/no/such/dir/\n");
    ScriptedUi ui;
    auto window = program.openWindow(ui);
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();

    ui.answer(program.path() + "gone.Prj");
    window->Load1->trigger();
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("/no/such/dir/")) << ui.errors[0].toStdString();

    // The failed load left the history as it was: slot 0 is still empty, so its entry asks as
    // Load does, and cancelling changes nothing.
    const std::size_t dialogs = ui.dialogs.size();
    window->HistoryEntries.front()->trigger();
    EXPECT_EQ(ui.dialogs.size(), dialogs + 1);
    EXPECT_EQ(ui.errors.size(), 1);
    window->BitBtn1->click();
    EXPECT_EQ(ui.errors.size(), 1);
    EXPECT_FALSE(window->MakeEdit->toPlainText().isEmpty());
}

TEST(Connections, AddedFilesReachTheMakefileWithTheirSuffixes)
{
    ProgramDir program;
    program.write("ATmega8.Dat", "[Micro]\nName=atmega8\n");
    ScriptedUi ui;
    auto window = program.openWindow(ui);
    ui.answer(QStringLiteral("/work/blink/main.c"));
    window->AddCBut->click();
    ui.answer(QStringLiteral("/work/blink/uart.c"));
    window->Cfile1->trigger();
    ui.answer(QStringLiteral("/work/blink/start.s"));
    window->AddAsmBut->click();
    ui.answer(QStringLiteral("/work/blink/Vectors.S"));
    window->Asmfile1->trigger();
    window->BitBtn1->click();

    const QStringList lines = window->MakeEdit->toPlainText().split('\n');
    for (const char* line : {"MCU = atmega8", "SRC = main.c", "SRC += uart.c", "ASRC = start.s", "ASRC += Vectors.S"})
        EXPECT_TRUE(lines.contains(line)) << line;
}
