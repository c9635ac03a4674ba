// Working through a real processor's fuse list (the shipped ATtiny85 description)
// with the filter field, the jumps between the fields' chosen values, and clicks by mouse and
// keyboard that keep the user's place.
#include "common/programdir.h"
#include "common/userinput.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

class FuseList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(KESTRANE_SOURCE_DIR "/descriptions/ATtiny85.Dat", program.path() + "ATtiny85.Dat"));
        window = program.openWindow(ui);
        ASSERT_GT(fuseBox()->count(), 0);
        showPageOf(fuseBox());
        // The list with every byte 255: the clock options (SUT_CKSEL) take two lines each and run
        // to the high byte's heading; the brown-out levels (BODLEVEL) follow the high byte's flags.
        ckselFirst = rowOf("( ) SUT_CKSEL:");
        ckselLast = rowOf("--- High fuse byte ---") - 1;
        ckselChosen = rowOf("(*) SUT_CKSEL: Ext. Crystal Osc. 8.0- MHz");
        bodFirst = rowOf("(*) BODLEVEL: Brown-out detection disabled");
    }

    QListWidget* fuseBox() const { return control<QListWidget>(*window, "FuseBox"); }
    QLineEdit* filter() const { return control<QLineEdit>(*window, "FuseFilter"); }
    int byte(const char* display) const { return control<QLineEdit>(*window, display)->text().toInt(); }
    QString line(int row) const { return fuseBox()->item(row)->text(); }

    // The first row whose line starts with the text, blanks in front aside.
    int rowOf(const QString& start) const
    {
        for (int row = 0; row < fuseBox()->count(); ++row)
            if (line(row).trimmed().startsWith(start))
                return row;
        throw std::runtime_error("no line starts with " + start.toStdString());
    }

    // The first row of the option of two lines whose first starts and whose second ends so.
    int optionRow(const QString& start, const QString& end) const
    {
        for (int row = 0; row + 1 < fuseBox()->count(); ++row)
            if (line(row).trimmed().startsWith(start) && line(row + 1).trimmed().endsWith(end))
                return row;
        throw std::runtime_error("no option " + start.toStdString() + " ... " + end.toStdString());
    }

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
    int ckselFirst = -1;
    int ckselLast = -1;
    int ckselChosen = -1;
    int bodFirst = -1;
};

QList<int> range(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows << row;
    return rows;
}

// Typing "CKSEL" leaves the options that decide the clock (the clock divider, and the clock
// sources with both lines of each); a click on one of the lines shown applies that option, and the
// filter stays on the list the click rebuilt.
TEST_F(FuseList, FilterShowsTheMatchingOptionsAndClicksHitThem)
{
    typeFilter("CKSEL");
    EXPECT_EQ(shownRows(), QList<int>{rowOf("[off] CKDIV8")} + range(ckselFirst, ckselLast));

    typeFilter("bod");
    EXPECT_EQ(shownRows(), range(bodFirst, bodFirst + 3));
    typeFilter("bod 2.7");
    EXPECT_EQ(shownRows(), QList<int>{bodFirst + 2});
    EXPECT_TRUE(line(bodFirst + 2).endsWith("VCC=2.7 V")) << line(bodFirst + 2).toStdString();

    // Three options of two lines each; the first starts up in 0 ms.
    typeFilter("cksel int. rc 8 mhz");
    const int rc = rowOf("( ) SUT_CKSEL: Int. RC Osc. 8 MHz");
    ASSERT_EQ(shownRows(), range(rc, rc + 5));
    ASSERT_EQ(line(rc + 1).trimmed(), "CK/14 CK + 0 ms");
    clickLine(fuseBox(), rc + 1); // the first option's second line
    EXPECT_EQ(byte("LowFuse"), 0xC2);
    EXPECT_TRUE(line(rc).startsWith(" (*) SUT_CKSEL: Int. RC Osc. 8 MHz")) << line(rc).toStdString();
    EXPECT_EQ(shownRows(), range(rc, rc + 5));
    EXPECT_TRUE(fuseBox()->isRowHidden(ckselChosen));

    filter()->setFocus();
    QTest::keyClick(filter(), Qt::Key_Escape); // every option again
    EXPECT_TRUE(filter()->text().isEmpty());
    EXPECT_EQ(shownRows().size(), fuseBox()->count());

    // The clear button shows while there is text to clear, and clears it.
    auto* clear = control<QAction>(*window, "FuseFilterClear");
    EXPECT_FALSE(clear->isVisible());
    typeFilter("bod");
    ASSERT_TRUE(clear->isVisible());
    clear->trigger();
    EXPECT_TRUE(filter()->text().isEmpty());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(shownRows().size(), fuseBox()->count());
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
    EXPECT_EQ(shownRows(), range(bodFirst, bodFirst + 3));

    QTest::keyClick(filter(), Qt::Key_Down);
    EXPECT_TRUE(fuseBox()->hasFocus());
    EXPECT_EQ(fuseBox()->currentRow(), bodFirst);
    pressInList(Qt::Key_Down);
    pressInList(Qt::Key_Down);
    pressInList(Qt::Key_Return); // 2.7 V
    EXPECT_EQ(byte("HighFuse"), 0xFD);
    EXPECT_EQ(fuseBox()->currentRow(), bodFirst + 2);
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
    // Each field's value, by byte: low, high, extended and lock; the last stays where it is.
    const int last = rowOf("(*) LB:");
    EXPECT_EQ(visited,
              QList<int>({rowOf("[off] CKDIV8"),
                          rowOf("[off] CKOUT"),
                          ckselChosen,
                          rowOf("[off] RSTDISBL"),
                          rowOf("[off] DWEN"),
                          rowOf("[off] SPIEN"),
                          rowOf("[off] WDTON"),
                          rowOf("[off] EESAVE"),
                          bodFirst,
                          rowOf("[off] SELFPRGEN"),
                          last,
                          last}));
    const QRect shown = fuseBox()->visualItemRect(fuseBox()->item(last)); // scrolled into view
    EXPECT_TRUE(shown.top() >= 0 && shown.bottom() < fuseBox()->viewport()->height());

    pressInList(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(fuseBox()->currentRow(), rowOf("[off] SELFPRGEN"));

    typeFilter("CKSEL");
    pressInList(Qt::Key_Home);
    pressInList(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(fuseBox()->currentRow(), rowOf("[off] CKDIV8"));
    pressInList(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(fuseBox()->currentRow(), ckselChosen);
    pressInList(Qt::Key_Down, Qt::ControlModifier); // nothing further among the lines shown
    EXPECT_EQ(fuseBox()->currentRow(), ckselChosen);
}

// A click by mouse or by Enter leaves the keyboard on the line it was on and the list where it
// was scrolled, so the next arrow key goes on from there.
TEST_F(FuseList, ClicksKeepTheLineAndTheScrollPosition)
{
    // Half way down, on a crystal option (two lines and its warning); the one of its next start-up
    // time follows. The chip is on a crystal already: no question.
    const QString crystal = QStringLiteral("( ) SUT_CKSEL: Ext. Crystal Osc. 0.9-3.0 MHz");
    const int clicked = optionRow(crystal, "258 CK/14 CK + 65 ms");
    ASSERT_EQ(optionRow(crystal, "1K CK /14 CK + 0 ms"), clicked + 3);
    clickLine(fuseBox(), clicked);
    EXPECT_EQ(fuseBox()->currentRow(), clicked);
    pressInList(Qt::Key_Down);
    pressInList(Qt::Key_Down);
    pressInList(Qt::Key_Down);
    const int scrolled = fuseBox()->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    pressInList(Qt::Key_Return); // the 1K CK option
    EXPECT_EQ(byte("LowFuse"), 0xEA);
    EXPECT_EQ(fuseBox()->currentRow(), clicked + 3);
    EXPECT_EQ(fuseBox()->verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(fuseBox()->selectedItems().isEmpty());
    pressInList(Qt::Key_Down);
    EXPECT_EQ(fuseBox()->currentRow(), clicked + 4);
    EXPECT_TRUE(ui.questions.isEmpty()) << ui.questions.join('\n').toStdString();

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

    clickLine(fuseBox(), bodFirst + 2);
    EXPECT_EQ(line(bodFirst), " ( ) BODLEVEL: Brown-out detection disabled");
    EXPECT_EQ(line(bodFirst + 2), " (*) BODLEVEL: Brown-out detection at VCC=2.7 V");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(reset.count() + inserted.count() + removed.count(), 0);
    EXPECT_EQ(lowShown.count(), 0);
    EXPECT_EQ(highShown.count(), 1);
}

} // namespace
