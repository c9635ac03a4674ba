// The lock-out guards on the window, on the shipped ATtiny85 description: a fuse-list click that
// can cut the user off from the chip asks first, and so do the commands that make a makefile
// writing such a byte; once a value is confirmed it is not asked about again.
#include "common/programdir.h"
#include "common/userinput.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

class LockoutGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(KESTRANE_SOURCE_DIR "/descriptions/ATtiny85.Dat", program.path() + "ATtiny85.Dat"));
        window = program.openWindow(ui);
        ASSERT_GT(fuseBox()->count(), 0);
        showPageOf(fuseBox());
    }

    QListWidget* fuseBox() const { return control<QListWidget>(*window, "FuseBox"); }
    QString high() const { return control<QLineEdit>(*window, "HighFuseHex")->text(); }
    QString makefileText() const { return control<QPlainTextEdit>(*window, "MakeEdit")->toPlainText(); }

    int rowOf(const QString& start) const
    {
        for (int row = 0; row < fuseBox()->count(); ++row)
            if (fuseBox()->item(row)->text().trimmed().startsWith(start))
                return row;
        return -1;
    }

    // The option at the row, its lines joined, as long as the list shows it.
    QString shownOption(int row) const
    {
        QString text;
        for (int r = row; r < fuseBox()->count() && (r == row || fuseBox()->item(r)->text().startsWith("   ")); ++r)
            if (!fuseBox()->isRowHidden(r))
                text += fuseBox()->item(r)->text();
        return text;
    }

    void typeFilter(const QString& words) { typeInto(control<QLineEdit>(*window, "FuseFilter"), words); }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};

TEST_F(LockoutGuard, AClickThatDisablesResetAsksAndKeepsItsMarkOnceSet)
{
    press(*window, "FactoryBut");
    ASSERT_EQ(high(), "0xDF");
    typeFilter("(!)");
    const int off = rowOf("[off] RSTDISBL");
    ASSERT_GE(off, 0);
    ASSERT_TRUE(shownOption(off).contains("(!)"));

    ui.yesNoAnswer = false;
    clickLine(fuseBox(), off);
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions[0].contains("RSTDISBL")) << ui.questions[0].toStdString();
    EXPECT_TRUE(ui.questions[0].contains("disables ISP: only high-voltage programming can undo it"));
    EXPECT_EQ(high(), "0xDF") << "No leaves the bytes as they were";
    EXPECT_EQ(rowOf("[on]  RSTDISBL"), -1);

    ui.yesNoAnswer = true;
    clickLine(fuseBox(), rowOf("[off] RSTDISBL"));
    EXPECT_EQ(ui.questions.size(), 2);
    EXPECT_EQ(high(), "0x5F");
    // Set, the line still carries the mark, and the filter still finds it.
    const int on = rowOf("[on]  RSTDISBL");
    ASSERT_GE(on, 0);
    EXPECT_TRUE(shownOption(on).contains("(!) disables ISP")) << shownOption(on).toStdString();

    // Undoing it asks nothing; setting the confirmed value again neither.
    clickLine(fuseBox(), on);
    EXPECT_EQ(high(), "0xDF");
    clickLine(fuseBox(), rowOf("[off] RSTDISBL"));
    EXPECT_EQ(high(), "0x5F");
    EXPECT_EQ(ui.questions.size(), 2);
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

// A project whose makefile would write the high fuse with RSTDISBL set.
TEST_F(LockoutGuard, MakingAMakefileThatWritesALockoutAsksFirst)
{
    QTemporaryDir target;
    const QString project = target.filePath("lock.Prj");
    writeFile(project,
              "[Settings]\nMicroBox=0\nMicroName=attiny85\nTarget=main.c\nTargDir=" + target.path().toUtf8()
                  + "\n[Fuses]\nWrite_High_Fuses=1\nWrite_Low_Fuses=1\n0=95\n1=98\n2=255\n3=255\n");
    ui.answer(project);
    chooseMenuEntry(*window, "Load1");
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    ASSERT_EQ(high(), "0x5F");

    // Unticked, the byte is not written, and nothing is asked.
    ui.yesNoAnswer = false;
    auto* writeHigh = control<QCheckBox>(*window, "WrHFuse");
    ASSERT_TRUE(writeHigh->isChecked());
    writeHigh->setChecked(false);
    press(*window, "BitBtn1"); // Create Makefile
    EXPECT_TRUE(ui.questions.isEmpty()) << ui.questions.join('\n').toStdString();
    EXPECT_FALSE(makefileText().isEmpty());
    writeHigh->setChecked(true);

    press(*window, "BuildButton");
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions[0].contains("High Fuses: [on] RSTDISBL")) << ui.questions[0].toStdString();
    EXPECT_TRUE(ui.questions[0].contains("disables ISP"));
    EXPECT_FALSE(QFile::exists(target.filePath("makefile"))) << "No runs nothing";
    EXPECT_TRUE(control(*window, "OutputPanel")->isHidden());
    EXPECT_TRUE(makefileText().isEmpty());

    press(*window, "BitBtn1");
    EXPECT_EQ(ui.questions.size(), 2);
    EXPECT_TRUE(makefileText().isEmpty());

    ui.yesNoAnswer = true;
    press(*window, "BitBtn1");
    EXPECT_EQ(ui.questions.size(), 3);
    EXPECT_TRUE(makefileText().contains("-U hfuse:w:95:m")) << makefileText().toStdString();
    press(*window, "BitBtn1"); // confirmed once
    EXPECT_EQ(ui.questions.size(), 3);

    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

} // namespace
