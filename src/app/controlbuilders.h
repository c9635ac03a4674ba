#pragma once

#include "app/sharedicons.h"

#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <string_view>

class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

// Builders of the window's controls as its pages lay them out.

// The widget under its designer name, the name tests and the window map know it by.
template <class Widget>
Widget* named(Widget* widget, const char* designerName)
{
    widget->setObjectName(QString::fromLatin1(designerName));
    return widget;
}

// A caption above a control: underlined, and bold for the fuse rows.
QLabel* caption(const QString& text, QWidget* parent, bool bold = false);

// A drop-down list that allows selection only, with nothing selected.
QComboBox* fixedList(const char* designerName, const std::string_view* entries, std::size_t count, QWidget* parent);

template <std::size_t N>
QComboBox* fixedList(const char* designerName, const std::array<std::string_view, N>& entries, QWidget* parent)
{
    return fixedList(designerName, entries.data(), N, parent);
}

QToolButton* pictureButton(const char* designerName, Picture picture, const QString& hint, QWidget* parent);

// Calls `changed` whenever one of the controls changes what it holds: a drop-down list's entry or
// typed text, a tick, an edit's text. The receiver ends the connections when it goes.
void reportChanges(std::initializer_list<QWidget*> controls, QObject* receiver, const std::function<void()>& changed);
