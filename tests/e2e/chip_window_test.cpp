// Read Chip and Write Chip in the window, on the simulated in-system programmer: the bytes read
// fill the fuse rows as an unsaved change, a write asks first (each byte old -> new, then what a
// lock-out would cost) and shows the read-back, and a chip of another processor is offered as the
// processor to select.
#include "isprig.h"

#include "common/fakeavrdude.h"
#include "common/programdir.h"
#include "common/userinput.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int Patience = 120000;

// The window's state file: a project on the processor, programming through the rig, with these
// [Fuses] keys.
QByteArray settings(const QString& processor, const e2e::IspRig& rig, const QByteArray& fuses = {})
{
    return "[Settings]\nMicroBox=" + QByteArray::number(e2e::processorIndex(processor))
           + "\nMicroName=" + processor.toUtf8() + "\nProgrammerName=stk500v1\nPortName=" + rig.port().toUtf8()
           + "\n[Prog]\nBaud=19200\n[Fuses]\n" + fuses;
}

class ChipWindow : public ::testing::Test {
protected:
    void open(const QByteArray& settingsFile)
    {
        e2e::copyProgramFiles(program.dir.path());
        program.write(QStringLiteral("Settings.ini"), settingsFile);
        window = program.openWindow(ui);
        ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    }

    // Waits for the read or write to end; its status line.
    QString finished() const
    {
        const bool ended =
            QTest::qWaitFor([&] { return control<QAction>(*window, "ReadChipEntry")->isEnabled(); }, Patience);
        EXPECT_TRUE(ended) << "the chip's read or write did not end";
        return control<QLabel>(*window, "ExitStatus")->text();
    }

    QString output() const { return control<QPlainTextEdit>(*window, "OutputView")->toPlainText(); }
    QString shown(const char* display) const { return control<QLineEdit>(*window, display)->text(); }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};

TEST_F(ChipWindow, ReadFillsTheRowsAndWriteAsksThenShowsTheReadBack)
{
    if (const QString missing = e2e::IspRig::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    e2e::IspRig rig("ATtiny85", {"--low", "0xE1", "--high", "0xD7"});
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    open(settings("ATtiny85", rig, "Write_Low_Fuses=1\n"));
    const QByteArray stored = readFile(program.path() + "Settings.ini");
    ASSERT_FALSE(window->isWindowModified());

    press(*window, "ReadChipButton");
    QString status = finished();
    ASSERT_TRUE(status.startsWith("Read Chip succeeded")) << status.toStdString() << output().toStdString();
    EXPECT_EQ(shown("LowFuse"), "225");
    EXPECT_EQ(shown("HighFuse"), "215");
    EXPECT_EQ(shown("ExtFuse"), "255");
    EXPECT_EQ(shown("BootFuse"), "255");
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(readFile(program.path() + "Settings.ini"), stored) << "a read is never saved by itself";

    // CKDIV8 programmed: the low byte loses its top bit.
    auto* list = control<QListWidget>(*window, "FuseBox");
    const int ckdiv8 = static_cast<int>(linesOf(list).indexOf(QRegularExpression(" *\\[off\\] +CKDIV8.*")));
    ASSERT_GE(ckdiv8, 0) << linesOf(list).join('\n').toStdString();
    clickLine(list, ckdiv8);
    ASSERT_EQ(shown("LowFuse"), "97");

    ui.yesNoAnswers = {false};
    chooseMenuEntry(*window, "WriteChipEntry");
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions.last().contains(QString::fromUtf8("Low Fuses: 0xE1 \u2192 0x61")))
        << ui.questions.last().toStdString();
    EXPECT_FALSE(ui.questions.last().contains("High Fuses")) << "only the ticked bytes";
    EXPECT_EQ(rig.memories().bytes.at("low"), 0xE1) << "nothing written unconfirmed";

    ui.yesNoAnswers = {true};
    press(*window, "WriteChipButton");
    status = finished();
    ASSERT_TRUE(status.startsWith("Write Chip succeeded")) << status.toStdString() << output().toStdString();
    EXPECT_TRUE(output().contains("The chip holds: High Fuses 0xD7, Low Fuses 0x61, Ext. Fuses 0xFF, Boot Fuses 0xFF"))
        << output().toStdString();
    const e2e::ChipMemories after = rig.memories();
    EXPECT_EQ(after.bytes, (std::map<std::string, int>{{"low", 0x61}, {"high", 0xD7}, {"ext", 0xFF}, {"lock", 0xFF}}));
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

TEST_F(ChipWindow, ALockOutIsWrittenOnlyWhenConfirmedNamingWhatIsLost)
{
    if (const QString missing = e2e::IspRig::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    e2e::IspRig rig("ATtiny85");
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    // RSTDISBL programmed in the high byte, its Write box ticked; the chip never read.
    open(settings("ATtiny85", rig, "0=95\nWrite_High_Fuses=1\n"));
    const std::map<std::string, int> before = rig.memories().bytes;

    ui.yesNoAnswers = {true, false};
    press(*window, "WriteChipButton");
    ASSERT_EQ(ui.questions.size(), 2) << ui.questions.join("\n--\n").toStdString();
    EXPECT_TRUE(ui.questions[0].contains(QString::fromUtf8("High Fuses: not read \u2192 0x5F")))
        << ui.questions[0].toStdString();
    EXPECT_TRUE(ui.questions[1].contains("RSTDISBL")) << ui.questions[1].toStdString();
    EXPECT_TRUE(control<QAction>(*window, "ReadChipEntry")->isEnabled()) << "nothing runs";
    EXPECT_EQ(rig.memories().bytes, before);
}

TEST_F(ChipWindow, AChipOfAnotherProcessorIsOfferedAsTheProcessor)
{
    if (const QString missing = e2e::IspRig::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    e2e::IspRig rig("ATmega328P", {"--crystal", "16000000", "--high", "0xDE"});
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    open(settings("ATtiny85", rig));

    ui.yesNoAnswer = true;
    press(*window, "ReadChipButton");
    // The offer is taken, and the chip read again as an ATmega328P.
    const bool reread = QTest::qWaitFor(
        [&] { return control<QLabel>(*window, "ExitStatus")->text().startsWith("Read Chip succeeded"); }, Patience);
    ASSERT_TRUE(reread) << control<QLabel>(*window, "ExitStatus")->text().toStdString() << output().toStdString();
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions[0].contains("The chip is an ATmega328P")) << ui.questions[0].toStdString();
    auto* microBox = control<QListWidget>(*window, "MicroBox");
    EXPECT_EQ(microBox->currentItem()->text(), "ATmega328P");
    EXPECT_EQ(shown("HighFuse"), "222");
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

TEST_F(ChipWindow, ABootloaderSaysItCannotInsteadOfRunningAvrdude)
{
    e2e::copyProgramFiles(program.dir.path());
    program.write(QStringLiteral("Settings.ini"),
                  "[Settings]\nMicroName=ATmega328P\nProgrammerName=arduino\nPortName=/dev/ttyACM0\n");
    window = program.openWindow(ui);
    press(*window, "ReadChipButton");
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].startsWith("arduino uploads through a bootloader, which can neither read nor write fuses"))
        << ui.errors[0].toStdString();
    EXPECT_TRUE(control<QLabel>(*window, "ExitStatus")->text().startsWith("Read Chip failed"));
    EXPECT_TRUE(output().isEmpty()) << "avrdude never ran: " << output().toStdString();
    EXPECT_TRUE(control<QAction>(*window, "WriteChipEntry")->isEnabled());
}

// Cancel in the output panel stops a read that would wait for a programmer that never answers: at
// once, with nothing read into the rows, and the chip's commands back.
TEST_F(ChipWindow, CancelStopsAReadThatHangs)
{
    const AvrdudeOnPath avrdude({QStringLiteral("stk500v1")}, "exec /bin/sleep 60");
    open("[Settings]\nMicroName=ATtiny85\nProgrammerName=stk500v1\nPortName=/dev/ttyACM0\n[Prog]\nBaud=19200\n");
    const QString high = shown("HighFuse");
    press(*window, "ReadChipButton");
    auto* cancel = control<QPushButton>(*window, "CancelButton");
    ASSERT_TRUE(QTest::qWaitFor([cancel] { return cancel->isEnabled(); }, 5000));
    EXPECT_FALSE(control<QAction>(*window, "WriteChipEntry")->isEnabled()) << "one chip run at a time";

    QElapsedTimer clock;
    clock.start();
    click(cancel);
    EXPECT_TRUE(finished().startsWith("Read Chip cancelled")) << finished().toStdString();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(shown("HighFuse"), high);
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

} // namespace
