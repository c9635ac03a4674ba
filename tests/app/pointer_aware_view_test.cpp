// An item view that skips the pointer lookup after a scroll still moves its hover to the row that
// comes under a pointer resting over it.
#include "app/pointerawareview.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

TEST(PointerAwareView, ARowScrolledUnderThePointerIsEntered)
{
    PointerAwareView<QListWidget> list(nullptr);
    for (int row = 0; row < 200; ++row)
        list.addItem(QStringLiteral("row %1").arg(row));
    list.resize(200, 120);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy entered(&list, &QAbstractItemView::entered);

    const QPoint inside = list.viewport()->rect().center();
    QCursor::setPos(list.viewport()->mapToGlobal(inside));
    ASSERT_TRUE(QTest::qWaitFor([&list] { return list.viewport()->underMouse(); }));
    entered.clear();
    list.verticalScrollBar()->setValue(100);
    ASSERT_FALSE(entered.isEmpty()) << "the row now under the pointer";
    EXPECT_EQ(entered.last().at(0).value<QModelIndex>(), list.indexAt(inside));

    QCursor::setPos(list.mapToGlobal(QPoint(-50, -50)));
    ASSERT_TRUE(QTest::qWaitFor([&list] { return !list.viewport()->underMouse(); }));
    entered.clear();
    list.verticalScrollBar()->setValue(0);
    EXPECT_TRUE(entered.isEmpty()) << "no row comes under a pointer elsewhere";
}

} // namespace
