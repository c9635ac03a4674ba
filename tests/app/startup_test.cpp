// Start-up and shut-down against a program directory of its own: what a first start shows, what
// a restart restores, and what a close writes.
#include "projectfixture.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using StartUp = ProjectWindow;

TEST_F(StartUp, FirstStartWithoutStateFiles)
{
    open();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(linesOf(control<QListWidget>(*window, "MicroBox")), QStringList({"alpha", "beta"}));
    EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "alpha 1.0");
    EXPECT_EQ(projectState(*window),
              QStringList({"MicroBox=0", "Format=0", "Optimize=0", "CStd=0", "Programmer=0", "Port=0", "Target=",
                           "TargDir=/", "ProgWFlash=0", "ProgWEEProm=0", "ProgNoReset=0", "ProgECC=0",
                           "ProgAVer=0", "ProgIVerbos=0", "WrLFuse=0", "WrHFuse=0", "WrEFuse=0", "WrBFuse=0",
                           "Fuse 0=255", "Fuse 1=255", "Fuse 2=255", "Fuse 3=255", "Fuse 4=255", "CCodeBox=",
                           "ACodeBox=", "F_CPU=", "EDirBox="}));
    EXPECT_EQ(historyCaptions(*window), QStringList({"0) ", "1) ", "2) ", "3) ", "4) ", "5) "}));
    EXPECT_TRUE(window->state().projectFileName.empty());
    EXPECT_EQ(window->state().files.appDir, program.path().toStdString());
    EXPECT_EQ(window->state().files.settingsFile(), (program.path() + "Settings.ini").toStdString());
    EXPECT_FALSE(QFile::exists(path("Settings.ini")));   // reading writes nothing
}

// With no description the processor cannot load: the rest of the start-up is skipped and the
// window keeps its design state.
TEST_F(StartUp, NoDescriptionFiles)
{
    QFile::remove(path("alpha.dat"));
    QFile::remove(path("beta.dat"));
    program.write("Settings.ini", "[Settings]\nFormat=2\nTarget=never read\n");
    program.write("History.Lst", "[Past Projects]\n0=/p/a.Prj\n");
    open();
    EXPECT_EQ(ui.errors, QStringList{"No processor can be loaded: there is no processor description (.dat file) in "
                                     + QDir::toNativeSeparators(program.path())});
    EXPECT_EQ(control<QListWidget>(*window, "MicroBox")->count(), 0);
    for (const char* name : DropDownLists)
        EXPECT_EQ(control<QComboBox>(*window, name)->currentIndex(), -1) << name;
    EXPECT_TRUE(control<QCheckBox>(*window, "ProgWFlash")->isChecked());
    EXPECT_EQ(control<QLineEdit>(*window, "Target")->text(), "");
    EXPECT_EQ(control<QLineEdit>(*window, "HighFuse")->text(), "255");
    EXPECT_EQ(control<QLineEdit>(*window, "ExtFuseBin")->text(), "11111111");
    EXPECT_FALSE(control<QPushButton>(*window, "FactoryBut")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(*window, "FCpuEdit")->placeholderText(), "8000000, the fuses fix no clock");
    EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "DatVersion");
    EXPECT_EQ(historyCaptions(*window).first(), "0) /p/a.Prj");   // read, but never moved
}

TEST_F(StartUp, RestartRestoresTheWindow)
{
    program.write("History.Lst", "[Past Projects]\n0=/p/one.Prj\n1=/p/two.Prj\n");
    open();
    EXPECT_EQ(pastProjects(*window), QStringList({"", "/p/one.Prj", "/p/two.Prj", "", "", ""}));
    EXPECT_EQ(historyCaptions(*window).first(), "0) ");
    changeEverything();
    const QStringList state = projectState(*window);
    const QString project = path("kept.Prj");
    ui.answer(project);
    choose("SaveAs1");
    ASSERT_TRUE(window->close());
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    window.reset();

    open();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(projectState(*window), state);
    EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "beta 1.0");
    EXPECT_EQ(control<QLineEdit>(*window, "LowFuse")->text(), "225");
    EXPECT_TRUE(window->state().projectFileName.empty());
    EXPECT_EQ(pastProjects(*window), QStringList({"", project, "/p/one.Prj", "/p/two.Prj", "", ""}));
}

TEST_F(StartUp, SixPathsLoseTheLastAtStartAndCloseStoresThat)
{
    program.write("History.Lst", "[Past Projects]\n0=P1\n1=P2\n2=P3\n3=P4\n4=P5\n5=P6\n");
    open();
    EXPECT_EQ(pastProjects(*window), QStringList({"", "P1", "P2", "P3", "P4", "P5"}));
    ASSERT_TRUE(window->close());
    EXPECT_EQ(readFile(path("History.Lst")), "[Past Projects]\n0=\n1=P1\n2=P2\n3=P3\n4=P4\n5=P5\n");
}

TEST_F(StartUp, StoredDirectoryThatIsGone)
{
    program.write("Settings.ini", "[Settings]\nFormat=1\nTargDir=/no/such/dir/\n[Prog]\nProg_Flash=1\n");
    program.write("History.Lst", "[Past Projects]\n0=/p/a.Prj\n");
    open();
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("/no/such/dir")) << ui.errors[0].toStdString();
    EXPECT_EQ(control<QComboBox>(*window, "FormatBox")->currentIndex(), 1);
    EXPECT_TRUE(control<QCheckBox>(*window, "ProgWFlash")->isChecked());
    EXPECT_EQ(pastProjects(*window).first(), "/p/a.Prj");
}

// History.Lst is written before Settings.ini: when it cannot be written, Settings.ini is not.
TEST_F(StartUp, CloseWritesHistoryThenSettings)
{
    program.write("History.Lst", "[Past Projects]\n0=/p/a.Prj\n");
    open();
    QFile::setPermissions(path("History.Lst"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    ui.yesNoAnswer = true;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ui.errors, QStringList{"Unable to write to " + QDir::toNativeSeparators(path("History.Lst"))
                                     + ": the file is read-only"});
    EXPECT_FALSE(QFile::exists(path("Settings.ini")));
    EXPECT_EQ(readFile(path("History.Lst")), "[Past Projects]\n0=/p/a.Prj\n");
}

// A close that cannot store the settings says so and asks; "No" keeps the window, and the next
// close runs the whole close again.
TEST_F(StartUp, CloseThatCannotWriteTheSettings)
{
    const QByteArray previous = "[Settings]\nTarget=before\n";
    program.write("Settings.ini", previous);
    open();
    QFile::setPermissions(path("Settings.ini"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    control<QLineEdit>(*window, "Target")->setText("after");

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ui.errors, QStringList{"Unable to write to " + QDir::toNativeSeparators(path("Settings.ini"))
                                     + ": the file is read-only"});
    EXPECT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(readFile(path("Settings.ini")), previous);
    EXPECT_TRUE(QFile::exists(path("History.Lst")));

    QFile::remove(path("History.Lst"));
    ui.yesNoAnswer = true;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ui.errors.size(), 2);
    EXPECT_TRUE(QFile::exists(path("History.Lst")));
    EXPECT_EQ(readFile(path("Settings.ini")), previous);
}

} // namespace
