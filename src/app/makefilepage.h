#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;

// The "Makefile" page: the generated makefile, read-only, filling the page.
class MakefilePage : public QWidget {
public:
    explicit MakefilePage(QWidget* parent);

    // The lines as the bytes they are decoded (shownbytes.h); "Save MakeFile" writes the bytes.
    void showMakefile(const std::vector<std::string>& lines);
    void clearMakefile();
    // The mark that the text shown is older than the project.
    void showStale(bool stale);
    bool isStale() const;

private:
    QPlainTextEdit* MakeEdit = nullptr;
    QLabel* StaleMark = nullptr;
};
