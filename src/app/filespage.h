#pragma once

#include <QWidget>

class DirectoryBrowser;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class SingleChoiceList;
class TargetEdit;

// The "Files" page in its four columns: compiler options, the processor list, the main C file,
// the source lists and the include directories. The controls carry their designer names; the
// window connects them to its handlers.
class FilesPage : public QWidget {
public:
    explicit FilesPage(QWidget* parent);

    QComboBox* OptimizeBox = nullptr;
    SingleChoiceList* MicroBox = nullptr;
    QPlainTextEdit* DatVersion = nullptr;

    QComboBox* CStdBox = nullptr;
    TargetEdit* Target = nullptr;
    QListWidget* CCodeBox = nullptr;
    QToolButton* AddCBut = nullptr;
    QToolButton* DelCBut = nullptr;

    QComboBox* FormatBox = nullptr;
    QListWidget* ACodeBox = nullptr;
    QToolButton* AddAsmBut = nullptr;
    QToolButton* DelAsmBut = nullptr;

    QListWidget* EDirBox = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    DirectoryBrowser* DirectoryListBox1 = nullptr;

private:
    QLayout* firstColumn();
    QLayout* secondColumn();
    QLayout* thirdColumn();
    QLayout* fourthColumn();
};
