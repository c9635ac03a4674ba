#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QPlainTextEdit;

// The "Makefile" page: the generated makefile, read-only, filling the page.
class MakefilePage : public QWidget {
public:
    explicit MakefilePage(QWidget* parent);

    // The lines as the bytes they are decoded (shownbytes.h); "Save MakeFile" writes the bytes.
    void showMakefile(const std::vector<std::string>& lines);
    void clearMakefile();

private:
    QPlainTextEdit* MakeEdit = nullptr;
};
