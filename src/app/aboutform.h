#pragma once

#include <QDialog>

class QTextEdit;

// The About dialog: created hidden at start-up, shown and hidden afterwards. It keeps its place
// and its text between showings.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

private:
    QTextEdit* RichEdit1 = nullptr;
};
