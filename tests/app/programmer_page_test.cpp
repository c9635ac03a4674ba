// The Programmer page is made after the window's first frame, or when first shown before that:
// until then it answers from what it was given, exactly as its controls would.
#include "projectfixture.h"

#include "app/programmerpage.h"
#include "project/project.h"

#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

kestrane::Project withAvrdude(const char* programmer, const char* port, const char* baud, const char* bitClock,
                              const char* cpuFrequency)
{
    kestrane::Project project;
    project.avrdude.programmer = programmer;
    project.avrdude.port = port;
    project.avrdude.baud = baud;
    project.avrdude.bitClock = bitClock;
    project.cpuFrequency = cpuFrequency;
    project.avrdude.writeEeprom = true;
    project.avrdude.writeFuses[1] = true;
    return project;
}

// What readInto gives: the page never built, and the same page built before it was shown the project.
std::pair<kestrane::Project, kestrane::Project> readFromBoth(const std::optional<kestrane::Project>& shown,
                                                             const std::string& portChosen = {})
{
    std::pair<kestrane::Project, kestrane::Project> read;
    for (const bool build : {false, true}) {
        ProgrammerPage page(nullptr);
        if (build)
            page.build();
        if (shown)
            page.show(*shown);
        if (!portChosen.empty())
            page.selectPort(portChosen);
        EXPECT_EQ(page.isBuilt(), build);
        (build ? read.second : read.first).avrdude.fuses = {1, 2, 3, 4, 5};
        page.readInto(build ? read.second : read.first);
        EXPECT_EQ((build ? read.second : read.first).avrdude.fuses, (kestrane::FuseBytes{1, 2, 3, 4, 5}));
    }
    return read;
}

TEST(ProgrammerPageUnbuilt, ReadsBackWhatItsControlsWouldGive)
{
    const kestrane::Project cases[] = {
        withAvrdude("", "", "", "", ""),
        withAvrdude("stk500v2", "usb", "19200", "10", "8000000"),
        withAvrdude("myisp", "com1", "115200", "125kHz", "1000000"),             // a programmer the list lacks
        withAvrdude("usbasp", " /dev/ttyACM0 ", " 9600\t", " 1.5 ", "16000000"), // blanks the edits drop
        withAvrdude("M\xFCller",
                    "COM\xB9",
                    "12\xA0"
                    "00",
                    "\xB5s",
                    "8e6"), // a Windows code page; no digits
        withAvrdude("arduino", "/dev/serial/by-id/usb-Arduino\xC2\xA0Uno", "", "", ""), // a no-break space stays
    };
    for (const kestrane::Project& project : cases) {
        SCOPED_TRACE(project.avrdude.programmer + " " + project.avrdude.port);
        const auto [unbuilt, built] = readFromBoth(project);
        EXPECT_EQ(unbuilt, built);
        const auto [unbuiltChosen, builtChosen] = readFromBoth(project, "com3");
        EXPECT_EQ(unbuiltChosen, builtChosen);
        EXPECT_EQ(builtChosen.avrdude.port, "com3");
    }
    const auto [unbuilt, built] = readFromBoth(std::nullopt);
    EXPECT_EQ(unbuilt, built) << "as the controls start";
    EXPECT_TRUE(built.avrdude.writeFlash);
}

TEST(ProgrammerPageUnbuilt, ShowingThePageMakesItsControlsWithWhatItWasGiven)
{
    QTabWidget pages;
    pages.addTab(new QWidget, QStringLiteral("Files"));
    auto* page = new ProgrammerPage(&pages);
    pages.addTab(page, QStringLiteral("Programmer"));
    pages.show();
    QApplication::processEvents();
    ASSERT_FALSE(page->isBuilt());
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("PortBox")), nullptr);

    page->show(withAvrdude("myisp", "usb", "19200", "", "8000000"));
    kestrane::AvrdudeProgrammers avrdude;
    avrdude.status = kestrane::AvrdudeProgrammers::Status::NotInstalled;
    page->showAvrdudeProgrammers(avrdude);
    EXPECT_EQ(page->selectedProgrammer(), "myisp");

    pages.setCurrentWidget(page);
    QApplication::processEvents();
    ASSERT_TRUE(page->isBuilt());
    EXPECT_TRUE(control<QWidget>(*page, "FuseBox")->isVisible());
    EXPECT_EQ(control<QComboBox>(*page, "PortBox")->currentText(), "usb");
    EXPECT_EQ(control<QComboBox>(*page, "ProgrammerBox")->currentData().toString(), "myisp");
    EXPECT_EQ(control<QLineEdit>(*page, "ProgBaud")->text(), "19200");
    EXPECT_EQ(control<QLineEdit>(*page, "FCpuEdit")->text(), "8000000");
    EXPECT_TRUE(control<QCheckBox>(*page, "ProgWEEProm")->isChecked());
    EXPECT_TRUE(control<QLabel>(*page, "AvrdudeHint")->isVisible());
}

// A page asked to build itself when idle makes its controls in later turns of the event loop,
// hidden, with what it was given; shown before then, it makes them at once.
TEST(ProgrammerPageUnbuilt, IdleBuildStaysHiddenAndAShowBeforeItMakesThePageAtOnce)
{
    for (const bool showFirst : {false, true}) {
        SCOPED_TRACE(showFirst ? "shown before the idle turns" : "left hidden");
        QTabWidget pages;
        pages.addTab(new QWidget, QStringLiteral("Files"));
        auto* page = new ProgrammerPage(&pages);
        pages.addTab(page, QStringLiteral("Programmer"));
        pages.show();
        page->show(withAvrdude("myisp", "usb", "19200", "", "8000000"));
        page->buildWhenIdle();
        ASSERT_FALSE(page->isBuilt());
        if (showFirst) {
            pages.setCurrentWidget(page);
            EXPECT_TRUE(page->isBuilt());
        }
        ASSERT_TRUE(QTest::qWaitFor([page] { return page->isBuilt(); }, 5000));
        QApplication::processEvents(); // the turn that prepares its first showing
        EXPECT_EQ(control<QWidget>(*page, "FuseBox")->isVisible(), showFirst);
        EXPECT_EQ(control<QComboBox>(*page, "PortBox")->currentText(), "usb");
        EXPECT_EQ(control<QComboBox>(*page, "ProgrammerBox")->currentData().toString(), "myisp");
        EXPECT_EQ(control<QLineEdit>(*page, "FCpuEdit")->text(), "8000000");
        kestrane::Project read;
        page->readInto(read);
        EXPECT_EQ(read.avrdude.baud, "19200");
    }
}

// Every start after the first finds the window's size in "Settings.ini": the Programmer page is
// made after the first frame once avrdude has answered, or when its tab is chosen before that.
class LaterStart : public ProjectWindow {
protected:
    void SetUp() override
    {
        ProjectWindow::SetUp();
        program.write("Settings.ini",
                      "[Settings]\nMicroBox=1\nProgrammer=11\nPort=4\n[Fuses]\n0=217\n1=225\n2=63\n3=253\n"
                      "Write_Low_Fuses=1\n[Window]\nLeft=40\nTop=30\nWidth=900\nHeight=560\nMaximized=0\n");
    }

    // What the settings put on the page, and what making it must leave alone.
    void expectSettingsShown()
    {
        EXPECT_EQ(control<QComboBox>(*window, "PortBox")->currentText(), "com1");
        EXPECT_EQ(control<QLineEdit>(*window, "LowFuse")->text(), "225");
        EXPECT_TRUE(control<QCheckBox>(*window, "WrLFuse")->isChecked());
        EXPECT_EQ(control<QListWidget>(*window, "FuseBox")->count(), 1);
        EXPECT_EQ(window->geometry(), QRect(40, 30, 900, 560));
        EXPECT_FALSE(window->isWindowModified());
        EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    }
};

TEST_F(LaterStart, ProgrammerPageIsMadeWhenItsTabIsChosenFirst)
{
    window = std::make_unique<TForm1>(program.programFile(), ui);
    window->show();
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("FuseBox")), nullptr);
    EXPECT_EQ(window->geometry(), QRect(40, 30, 900, 560));

    control<QTabWidget>(*window, "PageControl1")->setCurrentIndex(1);
    QApplication::processEvents();
    expectSettingsShown();
}

TEST_F(LaterStart, ProgrammerPageIsMadeAfterTheFirstFrameWithoutBeingShown)
{
    open();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return window->findChild<QWidget*>(QStringLiteral("FuseBox")) != nullptr; }, 20000));
    QApplication::processEvents();
    EXPECT_EQ(control<QTabWidget>(*window, "PageControl1")->currentIndex(), 0);
    EXPECT_FALSE(control<QWidget>(*window, "FuseBox")->isVisible());
    expectSettingsShown();
}

} // namespace
