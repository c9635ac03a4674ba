// Build, Program and Clean from the window with the real tools: the blink for an ATtiny85 made by
// clicks and keys, a compile error that opens its file, the makefile page that tells when it is
// older than the project, a makefile Kestrane did not write left alone, and an upload through the
// simulated Uno.
#include "e2ehelpers.h"
#include "simulateduno.h"

#include "common/programdir.h"
#include "common/userinput.h"

#include "app/directorybrowser.h"
#include "ini/inifile.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>

namespace {

constexpr int Patience = 120000;

// The blink project in the window: ATtiny85 on its factory fuses, main.c and led.c, include/.
class BuildWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!e2e::haveTools({"avr-gcc", "make", "avr-size"}))
            GTEST_SKIP() << "avr-gcc, make or avr-size is not installed (scripts/setup.sh installs them)";
        e2e::copyProgramFiles(program.dir.path());
        const QDir from(QStringLiteral(KESTRANE_TEST_DATA "/blink"));
        dir.mkpath(QStringLiteral("include"));
        for (const char* name : {"main.c", "led.c", "include/led.h"})
            ASSERT_TRUE(QFile::copy(from.filePath(name), dir.filePath(name))) << name;
        window = program.openWindow(ui);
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
        ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    }

    QString status() const { return control<QLabel>(*window, "ExitStatus")->text(); }

    // Waits for the running action to end; its status line.
    QString finished() const
    {
        const bool ended =
            QTest::qWaitFor([&] { return control<QPushButton>(*window, "BuildButton")->isEnabled(); }, Patience);
        EXPECT_TRUE(ended) << "the action did not end";
        return status();
    }

    QString output() const { return control<QPlainTextEdit>(*window, "OutputView")->toPlainText(); }

    ProgramDir program;
    ScriptedUi ui;
    QTemporaryDir work;
    QDir dir{work.path()};
    std::unique_ptr<TForm1> window;
};

qint64 avrSizeProgramBytes(const QString& directory)
{
    const e2e::Run size = e2e::run(QStringLiteral("avr-size"), {"-C", "--mcu=attiny85", "main.elf"}, directory);
    const auto match = QRegularExpression(QStringLiteral("Program: +(\\d+) bytes")).match(size.out);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

TEST_F(BuildWindow, BlinkIsBuiltByKeysAndButtonsWithItsMemoryUse)
{
    typeKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_FALSE(control<QPushButton>(*window, "BuildButton")->isEnabled()) << "one action at a time";
    const QString ended = finished();
    ASSERT_TRUE(ended.startsWith(QStringLiteral("Build succeeded: exit status 0")))
        << ended.toStdString() << output().toStdString();
    EXPECT_TRUE(dir.exists("main.hex"));
    EXPECT_TRUE(output().startsWith(QStringLiteral("Wrote "))) << output().toStdString();
    EXPECT_TRUE(output().contains(QStringLiteral("$ make all"))) << output().toStdString();
    EXPECT_TRUE(output().contains(QStringLiteral("-DF_CPU=1000000UL")));
    EXPECT_TRUE(control<QLabel>(*window, "CommandLine")->text().startsWith(QStringLiteral("avr-size -A main.elf")));
    const qint64 bytes = avrSizeProgramBytes(work.path());
    ASSERT_GT(bytes, 0);
    EXPECT_TRUE(control<QLabel>(*window, "FlashUse")
                    ->text()
                    .startsWith(QStringLiteral("Flash: %1 of 8,192 bytes (").arg(bytes)))
        << control<QLabel>(*window, "FlashUse")->text().toStdString();
    EXPECT_EQ(control<QLabel>(*window, "EepromUse")->text(), QStringLiteral("EEPROM: 0 of 512 bytes (0.0%)"));
    EXPECT_TRUE(control<QProgressBar>(*window, "FlashBar")->isVisible());
    // The Makefile page shows what was written, and it is the project's.
    EXPECT_EQ(control<QPlainTextEdit>(*window, "MakeEdit")->toPlainText().toUtf8() + '\n',
              readFile(dir.filePath("makefile")));
    EXPECT_TRUE(control(*window, "StaleMark")->isHidden());

    press(*window, "CleanButton");
    EXPECT_TRUE(finished().startsWith(QStringLiteral("Clean succeeded")));
    EXPECT_FALSE(dir.exists("main.hex"));
    press(*window, "BuildButton");
    EXPECT_TRUE(finished().startsWith(QStringLiteral("Build succeeded")));
    EXPECT_TRUE(dir.exists("main.hex"));
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

// A click on the compiler's error hands the file to the desktop; a desktop that has no program for
// it is said so.
TEST_F(BuildWindow, ACompileErrorIsALineThatOpensItsFile)
{
    writeFile(dir.filePath("led.c"), "#include \"led.h\"\n\nvoid led_init(void) { nonsense }\n");
    chooseMenuEntry(*window, "BuildEntry");
    const QString ended = finished();
    EXPECT_TRUE(ended.startsWith(QStringLiteral("Build failed"))) << ended.toStdString();
    EXPECT_TRUE(ended.contains(QStringLiteral("make all failed with exit status 2"))) << ended.toStdString();

    auto* view = control<QPlainTextEdit>(*window, "OutputView");
    QTextBlock errorLine;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        if (block.text().startsWith(QStringLiteral("led.c:3:")) && block.text().contains(QStringLiteral("error:")))
            errorLine = block;
    ASSERT_TRUE(errorLine.isValid()) << output().toStdString();
    // Marked: the error's text is in a colour of its own.
    EXPECT_NE(errorLine.begin().fragment().charFormat().foreground().color(), view->palette().text().color());

    QTextCursor at(errorLine);
    view->setTextCursor(at);
    view->ensureCursorVisible();
    const QPoint point = view->cursorRect(at).center() + QPoint(4, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    ASSERT_EQ(ui.opened.size(), 1) << "the click opened nothing";
    EXPECT_EQ(ui.opened.front(), dir.filePath("led.c"));
    EXPECT_TRUE(status().contains(QStringLiteral("line 3"))) << status().toStdString();

    ui.desktopCanOpen = false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors.front().contains(QStringLiteral("No program on this desktop opens")))
        << ui.errors.front().toStdString();
}

// A fuse change leaves the page's makefile behind the project: the page says so, Save MakeFile asks
// to create it again, and Build writes and uses the new one.
TEST_F(BuildWindow, AStaleMakefileIsMarkedAndNeverSavedOrBuiltUnasked)
{
    press(*window, "BitBtn1");
    EXPECT_TRUE(control(*window, "StaleMark")->isHidden());
    press(*window, "FactoryBut"); // the same bytes: nothing changes
    EXPECT_TRUE(control(*window, "StaleMark")->isHidden());
    // CKDIV8 off: the clock goes from 1 to 8 MHz.
    auto* fuseBox = control<QListWidget>(*window, "FuseBox");
    showPageOf(fuseBox);
    const QStringList lines = linesOf(fuseBox);
    const auto found = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.trimmed().startsWith(QStringLiteral("[on]  CKDIV8"));
    });
    const int divider = found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
    ASSERT_GE(divider, 0) << linesOf(fuseBox).join('\n').toStdString();
    clickLine(fuseBox, divider);
    EXPECT_FALSE(control(*window, "StaleMark")->isHidden());

    ui.yesNoAnswer = true;
    ui.answer(dir.filePath("makefile"));
    press(*window, "BitBtn3");
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions.front().contains(QStringLiteral("older than the project")))
        << ui.questions.front().toStdString();
    EXPECT_TRUE(readFile(dir.filePath("makefile")).contains("F_CPU = 8000000"));
    EXPECT_TRUE(control(*window, "StaleMark")->isHidden());
}

TEST_F(BuildWindow, AMakefileKestraneDidNotWriteIsReplacedOnlyWhenTheUserSaysSo)
{
    const QByteArray mine = "all:\n\techo mine\n";
    writeFile(dir.filePath("makefile"), mine);
    ui.yesNoAnswer = false;
    press(*window, "BuildButton");
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions.front().contains(dir.filePath("makefile") + " was not written by Kestrane"));
    EXPECT_EQ(readFile(dir.filePath("makefile")), mine);
    EXPECT_TRUE(control<QPushButton>(*window, "BuildButton")->isEnabled());
    EXPECT_FALSE(output().contains(QStringLiteral("make all")));

    ui.yesNoAnswer = true;
    press(*window, "BuildButton");
    EXPECT_TRUE(finished().startsWith(QStringLiteral("Build succeeded"))) << output().toStdString();
    EXPECT_NE(readFile(dir.filePath("makefile")), mine);
}

// Closing the window while make runs asks first; Cancel stops it and says so.
TEST_F(BuildWindow, CancelAndClosingWhileRunning)
{
    const QString fifo = dir.filePath(QStringLiteral("slow.h"));
    ASSERT_EQ(e2e::run(QStringLiteral("mkfifo"), {fifo}).status, 0);
    writeFile(dir.filePath("led.c"), "#include \"slow.h\"\n");
    press(*window, "BuildButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return output().contains(QStringLiteral("Compiling C: led.c")); }, Patience));

    ui.yesNoAnswer = false;
    EXPECT_FALSE(window->close());
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions.front().contains(QStringLiteral("still running")));

    QElapsedTimer clock;
    clock.start();
    press(*window, "CancelButton");
    const QString ended = finished();
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_TRUE(ended.startsWith(QStringLiteral("Build cancelled"))) << ended.toStdString();
    EXPECT_TRUE(ended.contains(QStringLiteral("make all was cancelled"))) << ended.toStdString();
}

TEST(BuildWindowUpload, ProgramBuildsAndUploadsThroughTheUnosBootloader)
{
#ifndef KESTRANE_UNO_SIMULATOR
    GTEST_SKIP() << "The simulated Uno was not built: " KESTRANE_UPLOAD_TEST_MISSING
                    " missing when configuring (scripts/setup.sh installs it)";
#else
    if (!e2e::haveTools({"avr-gcc", "make", "avrdude", "avr-size"}))
        GTEST_SKIP() << "avr-gcc, make, avr-size or avrdude is not installed (scripts/setup.sh installs them)";
    ProgramDir program;
    e2e::copyProgramFiles(program.dir.path());
    QTemporaryDir work;
    const QDir dir(work.path());
    SimulatedUno uno(dir.filePath(QStringLiteral("uart.log")));
    ASSERT_FALSE(uno.port().isEmpty()) << "the simulator gave no port: " << uno.reports().toStdString();
    const int atmega328p = e2e::processorIndex(QStringLiteral("ATmega328P"));
    ASSERT_GE(atmega328p, 0);
    const QString project = writeTickerProject(dir, atmega328p, uno.port());
    ScriptedUi ui;
    auto window = program.openWindow(ui);
    ui.answer(project);
    chooseMenuEntry(*window, "Load1");
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();

    auto* progress = control<QProgressBar>(*window, "UploadProgress");
    int highest = 0;
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) { highest = std::max(highest, value); });
    typeKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_U));
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QPushButton>(*window, "ProgramButton")->isEnabled(); }, Patience));
    const QString output = control<QPlainTextEdit>(*window, "OutputView")->toPlainText();
    const QString ended = control<QLabel>(*window, "ExitStatus")->text();
    ASSERT_TRUE(ended.startsWith(QStringLiteral("Program succeeded")))
        << ended.toStdString() << output.toStdString() << uno.reports().toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("$ make program"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QRegularExpression(QStringLiteral("\\d+ bytes of flash verified"))));
    EXPECT_EQ(highest, 100);
    EXPECT_TRUE(control<QLabel>(*window, "FlashUse")->text().contains(QStringLiteral("of 32,768 bytes")));
#endif
}

} // namespace
