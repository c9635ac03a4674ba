// Working through a real processor's fuse list (the shipped ATtiny85 description, 125 lines)
// with the filter field, the jumps between the fields' chosen values, and clicks by mouse and
// keyboard that keep the user's place.
#include "common/programdir.h"
#include "common/userinput.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

// Rows of the ATtiny85's list with every byte 255.
constexpr int CkselFirst = 3; // the first SUT_CKSEL option; they run to row 104, two lines each
constexpr int CkselLast = 104;
constexpr int CkselChosen = 103; // "(*) SUT_CKSEL: Ext. Crystal Osc. 8.0- MHz ... 65 ms"
constexpr int BodFirst = 113;    // "(*) BODLEVEL: Brown-out detection disabled", then 1.8, 2.7, 4.3 V

class FuseList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(KESTRANE_SOURCE_DIR "/descriptions/ATtiny85.Dat", program.path() + "ATtiny85.Dat"));
        window = program.openWindow(ui);
        ASSERT_EQ(fuseBox()->count(), 125);
        showPageOf(fuseBox());
    }

    QListWidget* fuseBox() const { return control<QListWidget>(*window, "FuseBox"); }
    QLineEdit* filter() const { return control<QLineEdit>(*window, "FuseFilter"); }
    int byte(kestrane::FuseByteIndex index) const { return window->state().fuses.bytes()[index]; }
    QString line(int row) const { return fuseBox()->item(row)->text(); }

    QList<int> shownRows() const
    {
        QList<int> rows;
        for (int row = 0; row < fuseBox()->count(); ++row)
            if (!fuseBox()->isRowHidden(row))
                rows << row;
        return rows;
    }

    void typeFilter(const QString& words)
    {
        filter()->setFocus();
        filter()->clear();
        QTest::keyClicks(filter(), words);
        QApplication::processEvents();
    }

    void pressInList(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        fuseBox()->setFocus();
        QTest::keyClick(fuseBox(), key, modifiers);
        QApplication::processEvents();
    }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};

QList<int> range(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows << row;
    return rows;
}

// Typing "CKSEL" leaves the clock options with both lines of each; a click on one of the lines
// shown applies that option, and the filter stays on the list the click rebuilt.
TEST_F(FuseList, FilterShowsTheMatchingOptionsAndClicksHitThem)
{
    typeFilter("CKSEL");
    EXPECT_EQ(shownRows(), range(CkselFirst, CkselLast));

    typeFilter("bod");
    EXPECT_EQ(shownRows(), range(BodFirst, BodFirst + 3));
    typeFilter("bod 2.7");
    EXPECT_EQ(shownRows(), QList<int>{BodFirst + 2});

    typeFilter("cksel int. rc 8 mhz");
    ASSERT_EQ(shownRows(), range(17, 22));
    clickLine(fuseBox(), 18); // the second line of "Int. RC Osc. 8 MHz ... 6 CK/14 CK + 0 ms"
    EXPECT_EQ(byte(kestrane::FuseLow), 0xC2);
    EXPECT_TRUE(line(17).startsWith(" (*) SUT_CKSEL: Int. RC Osc. 8 MHz")) << line(17).toStdString();
    EXPECT_EQ(shownRows(), range(17, 22));
    EXPECT_TRUE(fuseBox()->isRowHidden(CkselChosen));

    filter()->setFocus();
    QTest::keyClick(filter(), Qt::Key_Escape); // every option again
    EXPECT_TRUE(filter()->text().isEmpty());
    EXPECT_EQ(shownRows().size(), 125);
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

// From the list, typing goes on in the filter field; Down takes the keyboard back to the first
// line shown, where Enter clicks it.
TEST_F(FuseList, TypingInTheListFiltersAndDownReturnsToIt)
{
    pressInList(Qt::Key_Down);
    QTest::keyClicks(fuseBox(), "BOD");
    QApplication::processEvents();
    EXPECT_EQ(filter()->text(), "BOD");
    EXPECT_TRUE(filter()->hasFocus());
    EXPECT_EQ(shownRows(), range(BodFirst, BodFirst + 3));

    QTest::keyClick(filter(), Qt::Key_Down);
    EXPECT_TRUE(fuseBox()->hasFocus());
    EXPECT_EQ(fuseBox()->currentRow(), BodFirst);
    pressInList(Qt::Key_Down);
    pressInList(Qt::Key_Down);
    pressInList(Qt::Key_Return); // 2.7 V
    EXPECT_EQ(byte(kestrane::FuseHigh), 0xFD);
    EXPECT_EQ(fuseBox()->currentRow(), BodFirst + 2);
}

// Ctrl+Down and Ctrl+Up walk the lines that show each field's chosen value, within the filter.
TEST_F(FuseList, CtrlArrowsJumpBetweenTheChosenValues)
{
    pressInList(Qt::Key_Home);
    QList<int> visited;
    for (int i = 0; i < 12; ++i) {
        pressInList(Qt::Key_Down, Qt::ControlModifier);
        visited << fuseBox()->currentRow();
    }
    EXPECT_EQ(visited, QList<int>({1, 2, CkselChosen, 106, 108, 110, 111, 112, BodFirst, 118, 124, 124}));
    const QRect shown = fuseBox()->visualItemRect(fuseBox()->item(124)); // scrolled into view
    EXPECT_TRUE(shown.top() >= 0 && shown.bottom() < fuseBox()->viewport()->height());

    pressInList(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(fuseBox()->currentRow(), 118);

    typeFilter("CKSEL");
    pressInList(Qt::Key_Home);
    pressInList(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(fuseBox()->currentRow(), CkselChosen);
    pressInList(Qt::Key_Down, Qt::ControlModifier); // nothing further among the lines shown
    EXPECT_EQ(fuseBox()->currentRow(), CkselChosen);
}

// A click by mouse or by Enter leaves the keyboard on the line it was on and the list where it
// was scrolled, so the next arrow key goes on from there.
TEST_F(FuseList, ClicksKeepTheLineAndTheScrollPosition)
{
    clickLine(fuseBox(), 59);
    EXPECT_EQ(fuseBox()->currentRow(), 59);
    pressInList(Qt::Key_Down);
    pressInList(Qt::Key_Down);
    const int scrolled = fuseBox()->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    pressInList(Qt::Key_Return);
    EXPECT_EQ(byte(kestrane::FuseLow), 0xEA);
    EXPECT_EQ(fuseBox()->currentRow(), 61);
    EXPECT_EQ(fuseBox()->verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(fuseBox()->selectedItems().isEmpty());
    pressInList(Qt::Key_Down);
    EXPECT_EQ(fuseBox()->currentRow(), 62);

    // A description loaded again starts its list at the top.
    clickLine(control<QListWidget>(*window, "MicroBox"), 0);
    showPageOf(fuseBox());
    EXPECT_EQ(fuseBox()->verticalScrollBar()->value(), 0);
}

// A click that changes which value of a field is chosen changes two texts in place: no line is
// added, removed or rebuilt, and the displays of the bytes it leaves alone are not set again.
TEST_F(FuseList, ClickChangesOnlyTheTextsThatChanged)
{
    QAbstractItemModel* model = fuseBox()->model();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy lowShown(control<QLineEdit>(*window, "LowFuse"), &QLineEdit::textChanged);
    QSignalSpy highShown(control<QLineEdit>(*window, "HighFuseBin"), &QLineEdit::textChanged);

    clickLine(fuseBox(), BodFirst + 2);
    EXPECT_EQ(line(BodFirst), " ( ) BODLEVEL: Brown-out detection disabled");
    EXPECT_EQ(line(BodFirst + 2), " (*) BODLEVEL: Brown-out detection at VCC=2.7 V");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(reset.count() + inserted.count() + removed.count(), 0);
    EXPECT_EQ(lowShown.count(), 0);
    EXPECT_EQ(highShown.count(), 1);
}

} // namespace
