#pragma once

#include <QLineEdit>

// The "Target C file" edit: a line edit that reports double clicks.
class TargetEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        emit doubleClicked();
    }
};
