#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QListWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTest>

#include <stdexcept>
#include <string>

// A window's controls found by their designer names and used as a user uses them: mouse clicks
// and key presses on the shown widgets, menu entries chosen.

// The control of that name; a missing one fails the test. A page makes its controls when it is
// first shown: one not found yet is looked for on every page, as a user goes through the tabs.
template <class Control = QWidget>
Control* control(const QObject& window, const char* designerName)
{
    const QString name = QString::fromLatin1(designerName);
    Control* found = window.findChild<Control*>(name);
    if (!found) {
        for (QTabWidget* pages : window.findChildren<QTabWidget*>()) {
            const int shown = pages->currentIndex();
            for (int page = 0; page < pages->count(); ++page)
                pages->setCurrentIndex(page);
            pages->setCurrentIndex(shown);
        }
        found = window.findChild<Control*>(name);
    }
    if (!found)
        throw std::runtime_error(std::string("the window has no control named ") + designerName);
    return found;
}

inline void chooseMenuEntry(const QObject& window, const char* designerName)
{
    control<QAction>(window, designerName)->trigger();
}

// Brings the page that holds the widget to the front, as a click on its tab does.
inline void showPageOf(QWidget* widget)
{
    for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget()) {
        // A tab widget's pages sit in a stack inside it.
        if (auto* pages = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget());
            pages && pages->indexOf(child) >= 0)
            pages->setCurrentWidget(child);
    }
    QApplication::processEvents();
}

inline void click(QWidget* widget)
{
    showPageOf(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
    QApplication::processEvents();
}

inline void press(const QObject& window, const char* designerName)
{
    click(control<QAbstractButton>(window, designerName));
}

inline void doubleClick(QWidget* widget)
{
    showPageOf(widget);
    QTest::mouseDClick(widget, Qt::LeftButton);
    QApplication::processEvents();
}

// A click on a list's line, scrolled into view first.
inline void clickLine(QListWidget* list, int row)
{
    showPageOf(list);
    QListWidgetItem* item = list->item(row);
    if (!item)
        throw std::runtime_error("no line " + std::to_string(row) + " in " + list->objectName().toStdString());
    list->scrollToItem(item);
    // Near the line's left end: a long line reaches past the list's right edge.
    const QRect line = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(line.left() + 4, line.center().y()));
    QApplication::processEvents();
}

inline void pressKey(QWidget* widget, Qt::Key key)
{
    showPageOf(widget);
    widget->setFocus();
    QTest::keyClick(widget, key);
    QApplication::processEvents();
}

// The selected positions, in list order.
inline QList<int> selectedRows(const QListWidget* list)
{
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows << i;
    return rows;
}

// Keys typed into the active window, at whatever control has the focus, shortcuts included.
inline void typeKeys(QWidget* window, const QKeySequence& keys)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        throw std::runtime_error("the window did not become active");
    QWidget* focus = QApplication::focusWidget();
    QTest::keySequence(focus ? focus : window, keys);
}

// Types the text into the widget key by key, as a user does.
inline void typeText(QWidget* widget, const QString& text)
{
    showPageOf(widget);
    widget->setFocus();
    QTest::keyClicks(widget, text);
    QApplication::processEvents();
}

// Types the text into an edit, or an editable drop-down list, in place of what it held.
inline void typeInto(QWidget* widget, const QString& text)
{
    showPageOf(widget);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
    QApplication::processEvents();
}

inline QStringList linesOf(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}
