// The processor list under real mouse and key input: exactly one processor is selected while
// there is one, and every change of the selection loads the processor once.
#include "common/programdir.h"
#include "common/userinput.h"

#include "app/singlechoicelist.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace {

// A description whose one option, always shown, clears the low byte: a click shows that the
// bytes are no longer what a load leaves (255).
QByteArray description(const QByteArray& name)
{
    return "[Version]\nx=" + name + " 1.0\n[Micro]\nName=" + name
           + "\n[FuseCount]\nCount=1\n"
             "[Fuse 0]\nS=Clear the low byte\nClickFuseL=00000000\n";
}

class ProcessorList : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"alpha", "beta", "gamma"})
            program.write(QString::fromLatin1(name) + ".dat", description(name));
    }

    void open()
    {
        window = program.openWindow(ui);
        choices = std::make_unique<QSignalSpy>(microBox(), &SingleChoiceList::choiceMade);
    }

    SingleChoiceList* microBox() const { return control<SingleChoiceList>(*window, "MicroBox"); }
    // The processor loaded, by its description's version text.
    QString loaded() const
    {
        return control<QPlainTextEdit>(*window, "DatVersion")->toPlainText().section(QLatin1Char(' '), 0, 0);
    }
    int lowByte() const { return control<QLineEdit>(*window, "LowFuse")->text().toInt(); }
    // Changes the bytes, so that a load is seen by their going back to 255.
    void clickFuseOption()
    {
        clickLine(control<QListWidget>(*window, "FuseBox"), 0);
        ASSERT_EQ(lowByte(), 0);
    }
    QPoint centreOf(int row) const { return microBox()->visualItemRect(microBox()->item(row)).center(); }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
    std::unique_ptr<QSignalSpy> choices;
};

TEST_F(ProcessorList, ClickOnAnotherProcessorLoadsItOnce)
{
    open();
    clickLine(microBox(), 2);
    EXPECT_EQ(selectedRows(microBox()), QList<int>{2});
    EXPECT_EQ(loaded(), "gamma");
    EXPECT_EQ(choices->count(), 1); // the press chose it; the click that ends it is the same choice

    clickFuseOption();
    clickLine(microBox(), 2); // the selected one again: a click reloads it, as ever
    EXPECT_EQ(choices->count(), 2);
    EXPECT_EQ(lowByte(), 255);
}

// Ctrl+click is a click: on the selected processor it leaves it selected and reloads it, so a
// close stores the processor and the next start selects it.
TEST_F(ProcessorList, CtrlClickOnTheSelectedProcessorKeepsIt)
{
    open();
    clickLine(microBox(), 1);
    clickFuseOption();

    showPageOf(microBox());
    QTest::mouseClick(microBox()->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(1));
    QApplication::processEvents();
    EXPECT_EQ(selectedRows(microBox()), QList<int>{1});
    EXPECT_EQ(loaded(), "beta");
    EXPECT_EQ(lowByte(), 255);

    ASSERT_TRUE(window->close());
    EXPECT_TRUE(readFile(program.path() + "Settings.ini").contains("MicroBox=1\n"));
    window.reset();
    open();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(selectedRows(microBox()), QList<int>{1});
    EXPECT_EQ(loaded(), "beta");
}

// Ctrl+Space would take the selection away: it stays, and nothing is loaded again.
TEST_F(ProcessorList, CtrlSpaceOnTheSelectedProcessorKeepsIt)
{
    open();
    clickFuseOption();
    showPageOf(microBox());
    microBox()->setFocus();
    QTest::keyClick(microBox(), Qt::Key_Space, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(selectedRows(microBox()), QList<int>{0});
    EXPECT_EQ(choices->count(), 0);
    EXPECT_EQ(lowByte(), 0);
}

// Dragging with the button down moves the selection over each processor on the way, and each
// one it rests on is loaded once; releasing on another processor than the one pressed is no
// click of its own.
TEST_F(ProcessorList, DragFromOneProcessorToAnotherLoadsEachOnTheWay)
{
    open();
    showPageOf(microBox());
    QWidget* viewport = microBox()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(0));
    QTest::mouseMove(viewport, centreOf(1));
    QTest::mouseMove(viewport, centreOf(2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(2));
    QApplication::processEvents();

    EXPECT_EQ(selectedRows(microBox()), QList<int>{2});
    EXPECT_EQ(loaded(), "gamma");
    EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "gamma 1.0");
    EXPECT_EQ(choices->count(), 2); // beta, then gamma
}

// A processor whose description can't be read is an error, and the list goes back to the
// processor still loaded.
TEST_F(ProcessorList, ProcessorThatCannotBeReadLeavesTheLoadedOne)
{
    QFile huge(program.path() + "zeta.dat");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64{17} << 20)); // past the limit a description may have
    huge.close();
    open();
    clickLine(microBox(), 1);
    clickFuseOption();

    clickLine(microBox(), 3);
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("zeta.dat")) << ui.errors[0].toStdString();
    EXPECT_EQ(selectedRows(microBox()), QList<int>{1});
    EXPECT_EQ(loaded(), "beta");
    EXPECT_EQ(lowByte(), 0);
}

// A description that is no usable one (empty, cut short, without a name) is an error naming the
// file and what is wrong; the list goes back to the processor still loaded.
TEST_F(ProcessorList, BrokenDescriptionIsAnErrorAndLeavesTheLoadedOne)
{
    program.write("delta.dat", "");
    program.write("epsilon.dat", "[Micro]\nName=epsilon\n[FuseCount]\nCount=3\n[Fuse 0]\nS=first\n");
    program.write("zeta.dat", "[FuseCount]\nCount=0\n");
    open();
    clickLine(microBox(), 1);
    clickFuseOption();
    const std::pair<int, const char*> broken[] = {
        {2, "delta.dat cannot be used: the file is empty."},
        {3,
         "epsilon.dat cannot be used: it names 3 options but has no section [Fuse 1]; the file may have been "
         "cut short."},
        {5, "zeta.dat cannot be used: it names no processor ([Micro] Name)."},
    };
    for (const auto& [row, what] : broken) {
        ui.errors.clear();
        clickLine(microBox(), row);
        ASSERT_EQ(ui.errors.size(), 1) << what;
        EXPECT_TRUE(ui.errors[0].startsWith("Processor description " + program.path())) << ui.errors[0].toStdString();
        EXPECT_TRUE(ui.errors[0].endsWith(QString::fromLatin1(what))) << ui.errors[0].toStdString();
        EXPECT_EQ(selectedRows(microBox()), QList<int>{1});
        EXPECT_EQ(loaded(), "beta");
        EXPECT_EQ(lowByte(), 0);
    }
}

// The selected processor is in view after the start and after a project is loaded, however far
// down the list it stands.
TEST_F(ProcessorList, SelectedProcessorIsScrolledIntoView)
{
    for (int i = 0; i < 80; ++i)
        program.write(QStringLiteral("chip%1.dat").arg(i, 2, 10, QLatin1Char('0')), description("chip"));
    program.write("Settings.ini", "[Settings]\nMicroBox=70\n");
    program.write("top.Prj", "[Settings]\nMicroBox=2\n");
    open();
    const auto inView = [this](int row) {
        return microBox()->viewport()->rect().contains(microBox()->visualItemRect(microBox()->item(row)));
    };
    EXPECT_EQ(selectedRows(microBox()), QList<int>{70});
    EXPECT_TRUE(inView(70));

    ui.answer(program.path() + "top.Prj");
    chooseMenuEntry(*window, "Load1");
    EXPECT_EQ(selectedRows(microBox()), QList<int>{2});
    EXPECT_TRUE(inView(2));
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

} // namespace
