// The processor list and the fuse picker as the user meets them in the window.
#include "common/programdir.h"
#include "common/userinput.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

// Readable failure messages for lists of lines.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString wrappedText = QString(68, QLatin1Char('w')) + QStringLiteral("yz");

// Two options of the worked example and a third whose text takes two lines: shown while bit 7
// of the high byte is 1, its click clears that bit.
QByteArray pickerDescription()
{
    return "[Version]\nx=Test 1.0\n[Micro]\nName=atmega8\n[FuseCount]\nCount=3\n"
           "[Fuse 0]\nS=Option A\nFuseL=1xxxxxxx,x0xxxxxx\nClickFuseL=01xxxxxx\n"
           "[Fuse 1]\nS=Option B\nFuseL=0xxxxxxx\nClickFuseL=1xxxxxxx\nNFuseH=0xxxxxxx\n"
           "[Fuse 2]\nS="
           + wrappedText.toLatin1() + "\nFuseH=1xxxxxxx\nClickFuseH=0xxxxxxx\n";
}

class FusePicker : public ::testing::Test {
protected:
    void open() { window = program.openWindow(ui); }

    QListWidget* microBox() const { return control<QListWidget>(*window, "MicroBox"); }
    QListWidget* fuseBox() const { return control<QListWidget>(*window, "FuseBox"); }
    QString text(const char* name) const { return control<QLineEdit>(*window, name)->text(); }
    QString version() const { return control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(); }
    // The processor loaded, as the makefile names it.
    QString loadedProcessor() const
    {
        press(*window, "BitBtn1");
        for (const QString& line : control<QPlainTextEdit>(*window, "MakeEdit")->toPlainText().split('\n'))
            if (line.startsWith("MCU = "))
                return line.mid(6);
        return {};
    }

    QStringList displays() const
    {
        QStringList texts;
        for (const char* name :
             {"HighFuse", "LowFuse", "BootFuse", "ExtFuse", "HighFuseBin", "LowFuseBin", "BootFuseBin", "ExtFuseBin"})
            texts << text(name);
        return texts;
    }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};

TEST_F(FusePicker, StartUpLoadsTheFirstProcessorFoundInAnyLetterCase)
{
    program.write("ATmega8.DAT", pickerDescription());
    program.write("at90s2313.dat", "[Version]\nx=old one\n[Micro]\nName=at90s2313\n[FuseCount]\nCount=0\n");
    open();

    ASSERT_EQ(linesOf(microBox()), QStringList({"at90s2313", "ATmega8"}));
    EXPECT_EQ(microBox()->currentRow(), 0);
    EXPECT_EQ(version(), "old one");
    EXPECT_EQ(loadedProcessor(), "at90s2313");
    EXPECT_EQ(fuseBox()->count(), 0);

    clickLine(microBox(), 1);
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(version(), "Test 1.0");
    EXPECT_EQ(loadedProcessor(), "atmega8");
    EXPECT_EQ(linesOf(fuseBox()), QStringList({" Option A", " " + wrappedText.left(68), "   yz"}));
    EXPECT_EQ(displays(), QStringList({"255", "255", "255", "255", "11111111", "11111111", "11111111", "11111111"}));
}

TEST_F(FusePicker, ClickingLinesChangesBytesListAndDisplays)
{
    program.write("atmega8.dat", pickerDescription());
    open();
    ASSERT_EQ(fuseBox()->count(), 3);

    clickLine(fuseBox(), 2); // the second line of the wrapped option
    EXPECT_EQ(linesOf(fuseBox()), QStringList({" Option A"}));
    EXPECT_EQ(fuseBox()->currentRow(), 0); // the clicked line, as far as the shorter list reaches
    EXPECT_TRUE(fuseBox()->selectedItems().isEmpty());
    EXPECT_EQ(displays(), QStringList({"127", "255", "255", "255", "01111111", "11111111", "11111111", "11111111"}));

    clickLine(fuseBox(), 0); // Option A: low byte 127; Option B is excluded by the high byte
    EXPECT_EQ(fuseBox()->count(), 0);
    EXPECT_EQ(displays(), QStringList({"127", "127", "255", "255", "01111111", "01111111", "11111111", "11111111"}));
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

TEST_F(FusePicker, FirstLineOfAWrappedOptionClicksTheSameOption)
{
    program.write("atmega8.dat", pickerDescription());
    open();
    clickLine(fuseBox(), 1);
    EXPECT_EQ(text("HighFuse"), "127");
}

// Enter with no line under the keyboard clicks nothing: the list is built again as it was.
TEST_F(FusePicker, ClickWithoutSelectedLineRebuildsOnly)
{
    program.write("atmega8.dat", pickerDescription());
    open();
    showPageOf(fuseBox());
    fuseBox()->setFocus();
    fuseBox()->setCurrentRow(-1);
    pressKey(fuseBox(), Qt::Key_Return);
    EXPECT_EQ(displays(), QStringList({"255", "255", "255", "255", "11111111", "11111111", "11111111", "11111111"}));
    EXPECT_EQ(fuseBox()->count(), 3);
    EXPECT_TRUE(ui.errors.isEmpty());
}

TEST_F(FusePicker, ReloadingResetsBytesAndClicksNeverRereadTheFile)
{
    program.write("atmega8.dat", pickerDescription());
    open();
    clickLine(fuseBox(), 0);
    ASSERT_EQ(text("LowFuse"), "127");

    clickLine(microBox(), 0); // the same processor again
    EXPECT_EQ(displays(), QStringList({"255", "255", "255", "255", "11111111", "11111111", "11111111", "11111111"}));

    QFile::remove(program.path() + "atmega8.dat");
    clickLine(fuseBox(), 0);
    EXPECT_EQ(text("LowFuse"), "127");
    EXPECT_EQ(linesOf(fuseBox()), QStringList({" Option B", " " + wrappedText.left(68), "   yz"}));

    clickLine(microBox(), 0); // now the file is gone: an error, and the processor stays as it was
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(ui.errors[0],
              "Processor description " + program.path() + "atmega8.dat cannot be used: the file is not there.");
    EXPECT_EQ(version(), "Test 1.0");
    EXPECT_EQ(loadedProcessor(), "atmega8");
    EXPECT_EQ(linesOf(fuseBox()), QStringList({" Option B", " " + wrappedText.left(68), "   yz"}));
    EXPECT_EQ(text("LowFuse"), "127");
}

TEST_F(FusePicker, MakefileCarriesTheProcessorAndTheClickedBytes)
{
    program.write("at90s2313.dat", "[Micro]\nName=at90s2313\n[FuseCount]\nCount=0\n");
    program.write("ATmega8.Dat", pickerDescription());
    open();
    clickLine(microBox(), 1);
    clickLine(fuseBox(), 2); // high byte 127
    clickLine(fuseBox(), 0); // low byte 127
    control<QCheckBox>(*window, "WrLFuse")->setChecked(true);
    control<QCheckBox>(*window, "WrHFuse")->setChecked(true);
    control<QCheckBox>(*window, "WrEFuse")->setChecked(false);
    control<QCheckBox>(*window, "WrBFuse")->setChecked(false);

    press(*window, "BitBtn1");
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    const QStringList makefile = control<QPlainTextEdit>(*window, "MakeEdit")->toPlainText().split('\n');
    for (const char* line : {"MCU = atmega8",
                             "AVRDUDE_FLAGS += -U lfuse:w:127:m",
                             "AVRDUDE_FLAGS += -U hfuse:w:127:m",
                             "#AVRDUDE_FLAGS += -U efuse:w:255:m",
                             "#AVRDUDE_WRITE_LOCK += -U lock:w:255:m"})
        EXPECT_TRUE(makefile.contains(line)) << line;
}

// A project that selects no processor reaches the load with nothing selected: an error that
// changes nothing the loaded description gave.
TEST_F(FusePicker, NoProcessorSelectedIsAnErrorThatChangesNothing)
{
    program.write("atmega8.dat", pickerDescription());
    program.write("none.Prj", "[Settings]\nMicroBox=-1\n");
    open();
    clickLine(fuseBox(), 0);

    ui.answer(program.path() + "none.Prj");
    chooseMenuEntry(*window, "Load1");
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("No processor is selected")) << ui.errors[0].toStdString();
    EXPECT_EQ(selectedRows(microBox()), QList<int>{0}); // the list still shows the processor loaded
    EXPECT_EQ(text("LowFuse"), "127");
    EXPECT_EQ(version(), "Test 1.0");
    EXPECT_EQ(fuseBox()->count(), 3);
}

TEST_F(FusePicker, NoDescriptionFilesLeaveTheInitialDisplays)
{
    open();
    EXPECT_EQ(microBox()->count(), 0);
    ASSERT_FALSE(ui.errors.isEmpty());
    EXPECT_TRUE(ui.errors[0].contains("no processor description")) << ui.errors[0].toStdString();
    EXPECT_EQ(version(), "DatVersion");
    EXPECT_EQ(displays(), QStringList({"255", "255", "255", "255", "11111111", "11111111", "11111111", "11111111"}));
}

// Real mouse clicks: the click rebuilds the list that delivered it, and the next click still
// lands on the new lines.
TEST_F(FusePicker, MouseClicksThroughTheListRebuildIt)
{
    program.write("ATmega8.Dat", pickerDescription());
    open();
    ASSERT_EQ(linesOf(fuseBox()).first(), " Option A");
    clickLine(fuseBox(), 0);
    EXPECT_EQ(text("LowFuse"), "127");
    EXPECT_EQ(linesOf(fuseBox()).first(), " Option B");
    clickLine(fuseBox(), 0);
    EXPECT_EQ(text("LowFuse"), "255");
    clickLine(fuseBox(), 2); // the second line of the wrapped option
    EXPECT_EQ(text("HighFuse"), "127");
    EXPECT_TRUE(ui.errors.isEmpty());
}

// Enter clicks the line the keyboard rests on; moving with the arrows alone changes nothing.
TEST_F(FusePicker, EnterClicksTheCurrentLine)
{
    program.write("ATmega8.Dat", pickerDescription());
    open();
    pressKey(fuseBox(), Qt::Key_Down);
    pressKey(fuseBox(), Qt::Key_Down); // onto the wrapped option
    EXPECT_EQ(text("HighFuse"), "255");
    pressKey(fuseBox(), Qt::Key_Return);
    EXPECT_EQ(text("HighFuse"), "127");
    EXPECT_EQ(fuseBox()->count(), 1);
}

// Moving through the processor list with the keyboard loads each processor in turn.
TEST_F(FusePicker, ArrowKeysLoadTheProcessor)
{
    program.write("ATmega8.Dat", pickerDescription());
    program.write("ATtiny13.Dat", "[Version]\nx=Tiny 2\n[Micro]\nName=attiny13\n[FuseCount]\nCount=0\n");
    open();
    ASSERT_EQ(version(), "Test 1.0");
    pressKey(microBox(), Qt::Key_Down);
    EXPECT_EQ(microBox()->currentRow(), 1);
    EXPECT_EQ(version(), "Tiny 2");
    pressKey(microBox(), Qt::Key_Up);
    EXPECT_EQ(version(), "Test 1.0");
    EXPECT_TRUE(ui.errors.isEmpty());
}

// Tabbing into the list chooses nothing: no processor loads again.
TEST_F(FusePicker, FocusAloneChoosesNoProcessor)
{
    program.write("ATmega8.Dat", pickerDescription());
    program.write("ATtiny13.Dat", "[Micro]\nName=attiny13\n[FuseCount]\nCount=0\n");
    open();
    clickLine(fuseBox(), 0); // bytes a reload would reset
    ASSERT_EQ(text("LowFuse"), "127");

    showPageOf(microBox());
    microBox()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(selectedRows(microBox()), QList<int>{0});
    EXPECT_EQ(text("LowFuse"), "127");
}

} // namespace
