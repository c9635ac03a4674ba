#pragma once

#include <QKeyEvent>
#include <QLineEdit>

// The "Target C file" edit: a line edit that asks for its file dialog on a double click, and from
// the keyboard on F4 or Alt+Down, the keys that open a drop-down list.
class TargetEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void chooseRequested();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        emit chooseRequested();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Some platforms mark the arrow keys as keypad keys.
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        const bool f4 = event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier;
        const bool altDown = event->key() == Qt::Key_Down && modifiers == Qt::AltModifier;
        if (!f4 && !altDown) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        event->accept();
        emit chooseRequested();
    }
};
