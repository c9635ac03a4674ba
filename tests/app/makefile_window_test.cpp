// "Create Makefile" and "Save MakeFile" on the window: controls into MakeEdit, MakeEdit to disk.
#include "common/programdir.h"
#include "common/userinput.h"

#include "app/directorybrowser.h"
#include "makefile/generator.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <tuple>

namespace {

// Ends each line with a newline, the last included: {"a", "b"} gives "a\nb\n". That is the form of
// the saved file; the text of MakeEdit lacks the final newline, so tests that compare with the
// view drop it with pop_back.
std::string joined(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + '\n';
    return bytes;
}

// Opens the window on two descriptions of its own and blanks the choices that go into a makefile,
// so that beyond the processor a test's expected settings hold only what it sets itself.
class MakefileWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One option, always shown, sets the bytes: high 217, low 228, boot 63, ext 253.
        program.write("atmega328p.dat",
                      "[Micro]\nName=atmega328p\n[FuseCount]\nCount=1\n[Fuse 0]\nS=Set\n"
                      "ClickFuseH=11011001\nClickFuseL=11100100\nClickFuseB=00111111\n"
                      "ClickFuseE=11111101\n");
        program.write("nameless.dat", "[Version]\nx=1\n[FuseCount]\nCount=0\n");
        window = program.openWindow(ui);
        ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
        // Index -1 is no selection: a combo box then has an empty current text, and whatever the
        // window chose at start-up stays out of the makefile.
        for (const char* name : {"FormatBox", "CStdBox", "OptimizeBox", "ProgrammerBox", "PortBox"})
            control<QComboBox>(*window, name)->setCurrentIndex(-1);
        for (const char* name : {"ProgAVer",
                                 "ProgWFlash",
                                 "ProgWEEProm",
                                 "ProgIVerbos",
                                 "ProgNoReset",
                                 "ProgECC",
                                 "WrLFuse",
                                 "WrHFuse",
                                 "WrEFuse",
                                 "WrBFuse"})
            control<QCheckBox>(*window, name)->setChecked(false);
    }

    // A project in the controls, each control with a value of its own.
    void fillControls()
    {
        // The positions here must yield the words in filledSettings(): the two functions describe
        // one project twice, and a change to one needs the same change in the other.
        control<QComboBox>(*window, "FormatBox")->setCurrentIndex(1);   // srec
        control<QComboBox>(*window, "CStdBox")->setCurrentIndex(1);     // c99
        control<QComboBox>(*window, "OptimizeBox")->setCurrentIndex(3); // 2
        control<QLineEdit>(*window, "Target")->setText(QStringLiteral("blink"));
        control<QListWidget>(*window, "CCodeBox")->addItems({QStringLiteral("blink"), QStringLiteral("leds")});
        control<QListWidget>(*window, "ACodeBox")->addItems({QStringLiteral("start"), QStringLiteral("Table.S")});
        control<QListWidget>(*window, "EDirBox")->addItem(QStringLiteral("/home/ann/include"));
        control<QComboBox>(*window, "ProgrammerBox")->setCurrentIndex(11); // stk500
        auto* ports = control<QComboBox>(*window, "PortBox");
        // Looked up by its text, as the position is not fixed here; findText returns -1 when com1
        // is not listed, which would select nothing and make the comparison with filledSettings()
        // fail.
        ports->setCurrentIndex(ports->findText(QStringLiteral("com1")));
        for (const char* name : {"ProgAVer", "ProgWFlash", "ProgNoReset", "WrLFuse", "WrBFuse"})
            control<QCheckBox>(*window, name)->setChecked(true);
        clickLine(control<QListWidget>(*window, "FuseBox"), 0);
    }

    // The same project as the generator takes it.
    static kestrane::MakefileSettings filledSettings()
    {
        kestrane::MakefileSettings s;
        s.microName = "atmega328p";
        s.format = "srec";
        s.cStandard = "c99";
        s.optimize = "2";
        s.target = "blink";
        s.cFiles = {"blink", "leds"};
        s.asmFiles = {"start", "Table.S"};
        s.includeDirs = {"/home/ann/include"};
        s.avrdude.programmer = "stk500";
        s.avrdude.port = "com1";
        s.avrdude.disableAutoVerify = true;
        s.avrdude.writeFlash = true;
        s.avrdude.runAfterProgramming = true;
        // The option's bit patterns as numbers, in the order high, low, boot, extended: 11011001
        // is 128 + 64 + 16 + 8 + 1 = 217. The option gives no fifth byte, which stays 0.
        s.avrdude.fuses = {217, 228, 63, 253, 0};
        // Two of the flags only: high and extended stay off, so a tick box wired to the wrong byte
        // changes the makefile and shows.
        s.avrdude.writeFuses[kestrane::FuseLow] = true;
        s.avrdude.writeFuses[kestrane::FuseBoot] = true;
        return s;
    }

    QString makefileText() const { return control<QPlainTextEdit>(*window, "MakeEdit")->toPlainText(); }

    ProgramDir program;
    ScriptedUi ui;
    // Declared last, so destroyed first: the window goes while the ui it was opened with and the
    // program directory still exist.
    std::unique_ptr<TForm1> window;
};

// The expected text comes from the generator itself, so this checks the way from controls to
// settings, not the makefile's wording. A second press on unchanged controls has to give the same
// text, neither appended to nor altered.
TEST_F(MakefileWindow, CreateFillsMakeEditFromTheControlsAndRepeatsItself)
{
    fillControls();
    auto* pages = control<QTabWidget>(*window, "PageControl1");
    pages->setCurrentIndex(0);
    press(*window, "BitBtn1");
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join(QLatin1Char('\n')).toStdString();

    const QString first = makefileText();
    std::string expected = joined(kestrane::generateMakefile(filledSettings()));
    expected.pop_back();
    EXPECT_EQ(first.toStdString(), expected);
    EXPECT_EQ(pages->currentIndex(), 0); // the page does not come to the front

    press(*window, "BitBtn1");
    EXPECT_EQ(makefileText(), first);
}

TEST_F(MakefileWindow, CreateRefusesProjectTextThatWouldRun)
{
    // A valid makefile fills the view first; only then does the empty view at the end show that
    // the refusal removed it.
    press(*window, "BitBtn1");
    control<QLineEdit>(*window, "Target")->setText(QStringLiteral("blink;rm -rf ~"));
    press(*window, "BitBtn1");
    EXPECT_EQ(ui.errors,
              QStringList{QStringLiteral("Target C file \"blink;rm -rf ~\" cannot go into a makefile: make "
                                         "or the shell would not take \";\" as part of a name.")});
    EXPECT_TRUE(makefileText().isEmpty()); // no makefile of the project before
}

TEST_F(MakefileWindow, NothingSelectedGivesEmptyValues)
{
    // A description without a name is refused: the makefile keeps the processor loaded.
    clickLine(control<QListWidget>(*window, "MicroBox"), 1);
    EXPECT_EQ(ui.errors,
              QStringList{"Processor description " + program.path()
                          + "nameless.dat cannot be used: it names no processor ([Micro] Name)."});
    ui.errors.clear();
    for (const char* name : {"FormatBox", "CStdBox", "OptimizeBox", "ProgrammerBox", "PortBox"})
        control<QComboBox>(*window, name)->setCurrentIndex(-1);
    press(*window, "BitBtn1");
    kestrane::MakefileSettings nothingSelected;
    nothingSelected.microName = "atmega328p";
    std::string expected = joined(kestrane::generateMakefile(nothingSelected));
    expected.pop_back();
    EXPECT_EQ(makefileText().toStdString(), expected);
    // contains() compares whole lines, trailing blank included: "FORMAT = " has one after the
    // sign, "SRC =" has none. These texts are written out, so they hold the generator to its
    // wording as the comparison above cannot.
    const QStringList lines = makefileText().split(QLatin1Char('\n'));
    for (const char* line : {"MCU = atmega328p",
                             "FORMAT = ",
                             "TARGET = ",
                             "OPT = ",
                             "CSTANDARD = -std=",
                             "SRC =",
                             "ASRC =",
                             "EXTRAINCDIRS = ",
                             "AVRDUDE_PROGRAMMER = ",
                             "AVRDUDE_PORT = "})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
}

TEST_F(MakefileWindow, SaveWritesWhatMakeEditHoldsWhereTheUserChooses)
{
    const QString path = program.path() + QStringLiteral("makefile");
    fillControls();
    // Kept as it is, not made a blank.
    control<QListWidget>(*window, "EDirBox")->addItem(QString::fromUtf8("/home/ann/no\u00A0break"));
    press(*window, "BitBtn1");
    ui.answer(path);
    press(*window, "BitBtn3");
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    // Target was typed in, not chosen through its dialog, so no main file directory is known and
    // the browser's is offered.
    EXPECT_EQ(ui.dialogs[0].initialDirectory,
              control<DirectoryBrowser>(*window, "DirectoryListBox1")->currentDirectory());
    EXPECT_EQ(ui.dialogs[0].filter, QStringLiteral("makefile"));
    kestrane::MakefileSettings settings = filledSettings();
    // The no-break space as its two UTF-8 bytes. The literal is split because a hex escape takes
    // in every hex digit that follows: unsplit, \xA0 would swallow the b of break.
    settings.includeDirs.push_back("/home/ann/no\xC2\xA0"
                                   "break");
    EXPECT_EQ(readFile(path).toStdString(), joined(kestrane::generateMakefile(settings)));
}

// With nothing created, or after choosing the main C file emptied the view, saving would empty
// the chosen file: the window says what to do first and opens no dialog.
TEST_F(MakefileWindow, SaveWithAnEmptyViewSaysToCreateTheMakefileFirst)
{
    const QString path = program.path() + QStringLiteral("makefile");
    const QByteArray mine = "all:\n\techo my own makefile\n";
    writeFile(path, mine);
    const QString firstCreate =
        QStringLiteral("There is no makefile to save yet: create it with \"Create Makefile\" first.");

    ui.answer(path);
    press(*window, "BitBtn3");
    EXPECT_EQ(ui.errors, QStringList{firstCreate});
    EXPECT_TRUE(ui.dialogs.empty());

    press(*window, "BitBtn1");
    // The refused save opened no dialog, so its path is still queued; left there, it would answer
    // the Target dialog instead of the cancel below.
    ui.answers.clear();
    ui.answer(std::nullopt);
    doubleClick(control(*window, "Target")); // choosing the main C file empties the view, even cancelled
    ui.answer(path);
    press(*window, "BitBtn3");
    EXPECT_EQ(ui.errors, QStringList({firstCreate, firstCreate}));
    EXPECT_EQ(ui.dialogs.size(), 1u); // the main C file's
    EXPECT_EQ(readFile(path), mine);
}

// Save MakeFile offers "makefile" beside the main C file, wherever the browser was left; without a
// main file's directory, in the browser's.
TEST_F(MakefileWindow, SaveOffersTheMakefileBesideTheMainFile)
{
    // Ends in a separator, as the directory the dialog offers is compared with it as text.
    const QString project = program.path() + QStringLiteral("blink") + QDir::separator();
    ASSERT_TRUE(QDir().mkpath(project));
    ui.answer(project + QStringLiteral("blink.c"));
    doubleClick(control(*window, "Target"));
    auto* browser = control<DirectoryBrowser>(*window, "DirectoryListBox1");
    // Moved away from the project, so that the directory offered can only come from the main C
    // file.
    browser->setCurrentDirectory(QDir::rootPath());
    press(*window, "BitBtn1");
    press(*window, "BitBtn3"); // cancelled
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[1].initialDirectory, project);
    EXPECT_EQ(ui.dialogs[1].fileName, project + QStringLiteral("makefile"));

    // An empty TargDir takes the main file's directory away again. Loading opens a dialog too, so
    // the save's is read with back().
    program.write("empty.Prj", "[Settings]\nTargDir=\n");
    ui.answer(program.path() + QStringLiteral("empty.Prj"));
    chooseMenuEntry(*window, "Load1");
    press(*window, "BitBtn3"); // cancelled
    EXPECT_EQ(ui.dialogs.back().initialDirectory, browser->currentDirectory());
    // The root already ends in a separator, so joining a name to it can give //makefile; cleanPath
    // makes that /makefile.
    EXPECT_EQ(QDir::cleanPath(ui.dialogs.back().fileName), QDir::rootPath() + QStringLiteral("makefile"));
}

// Replacing a file asks first, naming it; "No" writes nothing.
TEST_F(MakefileWindow, SaveAsksBeforeReplacingAFile)
{
    const QString path = program.path() + QStringLiteral("makefile");
    writeFile(path, "all:\n\techo mine\n");
    press(*window, "BitBtn1");
    ui.answer(path);
    press(*window, "BitBtn3");
    EXPECT_EQ(ui.questions, QStringList{"The file " + QDir::toNativeSeparators(path) + " already exists. Replace it?"});
    EXPECT_EQ(readFile(path), "all:\n\techo mine\n");

    ui.yesNoAnswer = true;
    // The first save used up its answer before the question came, so the path is queued anew.
    ui.answer(path);
    press(*window, "BitBtn3");
    EXPECT_EQ(ui.questions.size(), 2);
    EXPECT_TRUE(readFile(path).startsWith("# Hey Emacs")) << readFile(path).left(80).toStdString();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(QLatin1Char('\n')).toStdString();
}

// A baud rate or bit clock that avrdude would refuse stops "Create Makefile" with a message naming the field.
TEST_F(MakefileWindow, RefusesABaudRateOrBitClockAvrdudeWouldNotTake)
{
    fillControls();
    // The baud rate ends in the letter O, not a zero; the bit clock carries a unit.
    for (const auto& [field, value, message] : {std::tuple{"ProgBaud", "11520O", "Baud rate \"11520O\""},
                                                std::tuple{"ProgBitClock", "10us", "Bit clock \"10us\""}}) {
        SCOPED_TRACE(field);
        ui.errors.clear();
        typeInto(control(*window, field), QString::fromLatin1(value));
        press(*window, "BitBtn1");
        ASSERT_EQ(ui.errors.size(), 1);
        EXPECT_TRUE(ui.errors[0].startsWith(QString::fromLatin1(message))) << ui.errors[0].toStdString();
        EXPECT_TRUE(makefileText().isEmpty());
        // Emptied for the next round: a bad baud rate left standing would be refused again with
        // the bit clock.
        control<QLineEdit>(*window, field)->clear();
    }
}

TEST_F(MakefileWindow, CancelWritesNothingAndAFailureIsShown)
{
    // Saving with an empty view stops before the dialog, so a makefile has to exist first.
    press(*window, "BitBtn1");
    const QString path = program.path() + QStringLiteral("makefile");
    ui.answer(std::nullopt);
    press(*window, "BitBtn3");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ui.errors.isEmpty());

    // The directory gone is never made, so creating the file fails and the system's reason ends
    // the message.
    const QString missing = program.path() + QStringLiteral("gone/makefile");
    ui.answer(missing);
    press(*window, "BitBtn3");
    EXPECT_EQ(ui.errors,
              QStringList{QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(missing)
                          + QStringLiteral(": No such file or directory")});
    EXPECT_FALSE(makefileText().isEmpty());
}

} // namespace
