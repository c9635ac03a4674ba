// The keyboard: the desktop's usual keys for the project commands and quitting, keys for the two
// makefile commands, choosing the main C file without the mouse, and finding the fuse filter.
#include "projectfixture.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

namespace {

using Keys = ProjectWindow;

TEST_F(Keys, ProjectCommandsAnswerTheDesktopsKeys)
{
    open();
    const std::pair<const char*, QKeySequence> commands[] = {
        {"New1", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"Load1", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"Save1", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"SaveAs1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
    };
    for (const auto& [entry, keys] : commands) {
        SCOPED_TRACE(entry);
        QSignalSpy chosen(control<QAction>(*window, entry), &QAction::triggered);
        typeKeys(window.get(), keys);
        EXPECT_EQ(chosen.count(), 1);
    }
    EXPECT_EQ(ui.dialogs.size(), 4u);

    // From the main C file's edit too, and with a project named, Ctrl+S saves it.
    ui.answer(path("blink.Prj"));
    typeKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_N));
    auto* target = control<QLineEdit>(*window, "Target");
    target->setFocus();
    QTest::keyClicks(target, "blink");
    typeKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(ui.dialogs.size(), 5u);
    EXPECT_TRUE(readFile(path("blink.Prj")).contains("Target=blink"));
}

TEST_F(Keys, CtrlQClosesTheWindowAsClosingDoes)
{
    open();
    click(control(*window, "ProgECC"));
    typeKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(readFile(path("Settings.ini")).contains("Enable_Cycle_Counter=1"));
    EXPECT_TRUE(QFile::exists(path("History.Lst")));
    EXPECT_EQ(control<QAction>(*window, "Quit1")->text(), "&Quit");
}

TEST_F(Keys, MakefileCommandsHaveKeys)
{
    open();
    auto* makeEdit = control<QPlainTextEdit>(*window, "MakeEdit");
    control<QLineEdit>(*window, "Target")->setFocus();
    typeKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_M));
    // A button's key presses it visibly: the click comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !makeEdit->toPlainText().isEmpty(); }));
    EXPECT_EQ(control<QLineEdit>(*window, "Target")->text(), "") << "the key typed nothing";

    ui.answer(path("makefile"));
    typeKeys(window.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path("makefile")); }));
    EXPECT_TRUE(control(*window, "BitBtn1")->toolTip().contains("Ctrl+M"));
    EXPECT_TRUE(control(*window, "BitBtn3")->toolTip().contains("Ctrl+Shift+M"));
}

TEST_F(Keys, TheMainCFileIsChosenWithF4OrAltDown)
{
    open();
    auto* target = control<QLineEdit>(*window, "Target");
    EXPECT_TRUE(target->toolTip().startsWith("The Main C file.\n"));
    EXPECT_TRUE(target->toolTip().contains("TARGET"));

    ui.answer(path("blink.c"));
    pressKey(target, Qt::Key_F4);
    EXPECT_EQ(target->text(), "blink");
    EXPECT_EQ(sourceDialogFolder(), program.path());

    ui.answer(QStringLiteral("/work/leds/leds.c"));
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(target->text(), "leds");
    EXPECT_EQ(ui.dialogs.size(), 2u);

    // Other keys still edit the name.
    QTest::keyClick(target, Qt::Key_Down);
    QTest::keyClicks(target, "2");
    EXPECT_EQ(target->text(), "leds2");
    EXPECT_EQ(ui.dialogs.size(), 2u);
}

// Ctrl+F reaches the fuse filter as soon as the Programmer page is shown, by key or by a click on
// its tab, wherever the keyboard was; while another page is shown it leaves the filter alone.
TEST_F(Keys, CtrlFFindsTheFuseFilterWhileTheProgrammerPageIsShown)
{
    open();
    auto* pages = control<QTabWidget>(*window, "PageControl1");
    auto* filter = control<QLineEdit>(*window, "FuseFilter");
    const QKeySequence find(Qt::CTRL | Qt::Key_F);
    const QKeySequence nextPage(Qt::CTRL | Qt::Key_Tab);
    filter->setText(QStringLiteral("BOD"));

    typeKeys(window.get(), find);
    EXPECT_FALSE(filter->hasFocus()) << "the Files page";

    typeKeys(window.get(), nextPage);
    ASSERT_EQ(pages->currentIndex(), 1);
    typeKeys(window.get(), find);
    EXPECT_TRUE(filter->hasFocus()) << "after Ctrl+Tab";
    EXPECT_EQ(filter->selectedText().toStdString(), "BOD");

    typeKeys(window.get(), nextPage);
    ASSERT_EQ(pages->currentIndex(), 2);
    typeKeys(window.get(), find);
    EXPECT_FALSE(filter->hasFocus()) << "the Makefile page";

    QTabBar* tabs = pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(pages->currentIndex(), 1);
    typeKeys(window.get(), find);
    EXPECT_TRUE(filter->hasFocus()) << "after a click on the tab";
}

} // namespace
