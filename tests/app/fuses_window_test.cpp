// The processor list and the fuse picker as the user meets them in the window.
#include "testhelpers.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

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
           "[Fuse 2]\nS=" + wrappedText.toLatin1() + "\nFuseH=1xxxxxxx\nClickFuseH=0xxxxxxx\n";
}

QStringList lines(const QListWidget* box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->item(i)->text();
    return result;
}

QStringList displays(const TForm1& window)
{
    return {window.HighFuse->text(),    window.LowFuse->text(),    window.BootFuse->text(),
            window.ExtFuse->text(),     window.HighFuseBin->text(), window.LowFuseBin->text(),
            window.BootFuseBin->text(), window.ExtFuseBin->text()};
}

// As the user does it: the line becomes the current one, then the list reports the click.
void clickLine(QListWidget* box, int row)
{
    box->setCurrentRow(row);
    emit box->itemClicked(box->item(row));
}

class FusePicker : public ::testing::Test {
protected:
    void open()
    {
        window = program.openWindow(ui);
    }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};

TEST_F(FusePicker, StartUpLoadsTheFirstProcessorFoundInAnyLetterCase)
{
    program.write("ATmega8.DAT", pickerDescription());
    program.write("at90s2313.dat", "[Version]\nx=old one\n[Micro]\nName=at90s2313\n");
    open();

    ASSERT_EQ(lines(window->MicroBox), QStringList({"at90s2313", "ATmega8"}));
    EXPECT_EQ(window->MicroBox->currentRow(), 0);
    EXPECT_EQ(window->DatVersion->toPlainText(), "old one");
    EXPECT_EQ(window->MicroName, "at90s2313");
    EXPECT_EQ(window->FuseBox->count(), 0);

    clickLine(window->MicroBox, 1);
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(window->DatVersion->toPlainText(), "Test 1.0");
    EXPECT_EQ(window->MicroName, "atmega8");
    EXPECT_EQ(lines(window->FuseBox),
              QStringList({" Option A", " " + wrappedText.left(68), "   yz"}));
    EXPECT_EQ(window->FuseLineMap, (std::vector<int>{0, 2, 2}));
    EXPECT_EQ(displays(*window), QStringList({"255", "255", "255", "255", "11111111", "11111111", "11111111",
                                              "11111111"}));
}

TEST_F(FusePicker, ClickingLinesChangesBytesListAndDisplays)
{
    program.write("atmega8.dat", pickerDescription());
    open();
    ASSERT_EQ(window->FuseBox->count(), 3);

    clickLine(window->FuseBox, 2);   // the second line of the wrapped option
    EXPECT_EQ(window->FuseBytes, (kestrane::FuseBytes{127, 255, 255, 255, 0}));
    EXPECT_EQ(lines(window->FuseBox), QStringList({" Option A"}));
    EXPECT_EQ(window->FuseBox->currentRow(), -1);
    EXPECT_TRUE(window->FuseBox->selectedItems().isEmpty());
    EXPECT_EQ(displays(*window), QStringList({"127", "255", "255", "255", "01111111", "11111111", "11111111",
                                              "11111111"}));

    clickLine(window->FuseBox, 0);   // Option A: low byte 127; Option B is excluded by the high byte
    EXPECT_EQ(window->FuseBytes, (kestrane::FuseBytes{127, 127, 255, 255, 0}));
    EXPECT_EQ(window->FuseBox->count(), 0);
    EXPECT_EQ(window->LowFuse->text(), "127");
    EXPECT_EQ(window->LowFuseBin->text(), "01111111");
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

TEST_F(FusePicker, FirstLineOfAWrappedOptionClicksTheSameOption)
{
    program.write("atmega8.dat", pickerDescription());
    open();
    clickLine(window->FuseBox, 1);
    EXPECT_EQ(window->FuseBytes, (kestrane::FuseBytes{127, 255, 255, 255, 0}));
}

TEST_F(FusePicker, ClickWithoutSelectedLineRebuildsOnly)
{
    program.write("atmega8.dat", pickerDescription());
    open();
    window->FuseBox->setCurrentRow(-1);
    window->guard([this] { window->FuseBoxClick(); });
    EXPECT_EQ(window->FuseBytes, (kestrane::FuseBytes{255, 255, 255, 255, 255}));
    EXPECT_EQ(window->FuseBox->count(), 3);
}

TEST_F(FusePicker, ReloadingResetsBytesAndClicksNeverRereadTheFile)
{
    program.write("atmega8.dat", pickerDescription());
    open();
    clickLine(window->FuseBox, 0);
    ASSERT_EQ(window->FuseBytes[kestrane::FuseLow], 127);

    clickLine(window->MicroBox, 0);   // the same processor again
    EXPECT_EQ(window->FuseBytes, (kestrane::FuseBytes{255, 255, 255, 255, 255}));

    QFile::remove(program.path() + "atmega8.dat");
    clickLine(window->FuseBox, 0);
    EXPECT_EQ(window->FuseBytes[kestrane::FuseLow], 127);
    EXPECT_EQ(lines(window->FuseBox), QStringList({" Option B", " " + wrappedText.left(68), "   yz"}));

    clickLine(window->MicroBox, 0);   // now the file is gone: every key reads as its default
    EXPECT_EQ(window->DatVersion->toPlainText(), "Old dat file. Get update.");
    EXPECT_EQ(window->MicroName, "no name");
    EXPECT_TRUE(window->FuseStream.empty());
    EXPECT_EQ(window->FuseBox->count(), 0);
    EXPECT_EQ(window->LowFuse->text(), "255");
}

TEST_F(FusePicker, MakefileCarriesTheProcessorAndTheClickedBytes)
{
    program.write("at90s2313.dat", "[Micro]\nName=at90s2313\n");
    program.write("ATmega8.Dat", pickerDescription());
    open();
    clickLine(window->MicroBox, 1);
    clickLine(window->FuseBox, 2);   // high byte 127
    clickLine(window->FuseBox, 0);   // low byte 127
    window->WrLFuse->setChecked(true);
    window->WrHFuse->setChecked(true);
    window->WrEFuse->setChecked(false);
    window->WrBFuse->setChecked(false);

    window->BitBtn1->click();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    const QStringList makefile = window->MakeEdit->toPlainText().split('\n');
    for (const char* line : {"MCU = atmega8", "AVRDUDE_FLAGS += -U lfuse:w:127:m", "AVRDUDE_FLAGS += -U hfuse:w:127:m",
                             "#AVRDUDE_FLAGS += -U efuse:w:255:m", "#AVRDUDE_WRITE_LOCK += -U lock:w:255:m"})
        EXPECT_TRUE(makefile.contains(line)) << line;
}

TEST_F(FusePicker, NoProcessorSelectedIsAnErrorThatChangesNothing)
{
    program.write("atmega8.dat", pickerDescription());
    open();
    clickLine(window->FuseBox, 0);
    window->MicroBox->setCurrentRow(-1);

    EXPECT_FALSE(window->guard([this] { window->LoadMicro(); }));
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("No processor is selected")) << ui.errors[0].toStdString();
    EXPECT_EQ(window->FuseBytes[kestrane::FuseLow], 127);
    EXPECT_EQ(window->DatVersion->toPlainText(), "Test 1.0");
    EXPECT_EQ(window->FuseStream.size(), 3u);
}

TEST_F(FusePicker, NoDescriptionFilesLeaveTheInitialDisplays)
{
    open();
    EXPECT_EQ(window->MicroBox->count(), 0);
    ASSERT_FALSE(ui.errors.isEmpty());
    EXPECT_TRUE(ui.errors[0].contains("No processor is selected")) << ui.errors[0].toStdString();
    EXPECT_EQ(window->DatVersion->toPlainText(), "DatVersion");
    EXPECT_EQ(displays(*window), QStringList({"255", "255", "255", "255", "11111111", "11111111", "11111111",
                                              "11111111"}));
}

} // namespace

// The window shown on screen, for input through the widgets' own event handling.
class ShownPicker : public ::testing::Test {
protected:
    // Shows the window on a page with the keyboard in the processor list (page 0) or the fuse list.
    void open(int page)
    {
        program.write("ATmega8.Dat", pickerDescription());
        window = program.openWindow(ui);
        window->show();
        window->PageControl1->setCurrentIndex(page);
        (page == 0 ? static_cast<QWidget*>(window->MicroBox) : window->FuseBox)->setFocus();
        QApplication::processEvents();
    }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};

// Real mouse clicks: the click rebuilds the list that delivered it, and the next click still
// lands on the new lines.
TEST_F(ShownPicker, MouseClicksThroughTheListRebuildIt)
{
    open(1);
    const auto click = [&](int row) {
        const QRect rect = window->FuseBox->visualItemRect(window->FuseBox->item(row));
        QTest::mouseClick(window->FuseBox->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    };

    ASSERT_EQ(lines(window->FuseBox).first(), " Option A");
    click(0);
    EXPECT_EQ(window->LowFuse->text(), "127");
    EXPECT_EQ(lines(window->FuseBox).first(), " Option B");
    click(0);
    EXPECT_EQ(window->LowFuse->text(), "255");
    click(2);   // the second line of the wrapped option
    EXPECT_EQ(window->HighFuse->text(), "127");
    EXPECT_TRUE(ui.errors.isEmpty());
}

// Enter clicks the line the keyboard rests on; moving with the arrows alone changes nothing.
TEST_F(ShownPicker, EnterClicksTheCurrentLine)
{
    open(1);
    QTest::keyClick(window->FuseBox, Qt::Key_Down);
    QTest::keyClick(window->FuseBox, Qt::Key_Down);   // onto the wrapped option
    EXPECT_EQ(window->HighFuse->text(), "255");
    QTest::keyClick(window->FuseBox, Qt::Key_Return);
    EXPECT_EQ(window->HighFuse->text(), "127");
    EXPECT_EQ(lines(window->FuseBox).size(), 1);
}

// Moving through the processor list with the keyboard loads each processor in turn.
TEST_F(ShownPicker, ArrowKeysLoadTheProcessor)
{
    program.write("ATtiny13.Dat", "[Version]\nx=Tiny 2\n[Micro]\nName=attiny13\n");
    open(0);
    ASSERT_EQ(window->MicroName, "atmega8");
    QTest::keyClick(window->MicroBox, Qt::Key_Down);
    EXPECT_EQ(window->MicroBox->currentRow(), 1);
    EXPECT_EQ(window->MicroName, "attiny13");
    EXPECT_EQ(window->DatVersion->toPlainText(), "Tiny 2");
    QTest::keyClick(window->MicroBox, Qt::Key_Up);
    EXPECT_EQ(window->MicroName, "atmega8");
    EXPECT_TRUE(ui.errors.isEmpty());
}

// Tabbing into a list with nothing selected puts the focus on a row without choosing it: no
// processor loads, and a save stores that nothing is selected.
TEST_F(ShownPicker, FocusAloneChoosesNoProcessor)
{
    program.write("none.Prj", "[Settings]\nMicroBox=-1\n");
    open(1);
    ui.answer(program.path() + "none.Prj");
    window->guard([&] { window->Load1Click(); });
    ASSERT_EQ(ui.errors.size(), 1);   // no processor to load
    const QString version = window->DatVersion->toPlainText();
    window->FuseBytes[1] = 7;   // bytes a reload would reset

    window->MicroBox->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(window->MicroBox->selectedItems().isEmpty());
    EXPECT_EQ(window->DatVersion->toPlainText(), version);
    EXPECT_EQ(window->FuseBytes[1], 7);
}
