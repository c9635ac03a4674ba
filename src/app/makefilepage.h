#pragma once

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;

// The "Makefile" page: the generated makefile, read-only, filling the page.
//
// The page is hidden at start-up and its text field wants a face of its own: the controls are made
// when it is first shown, or by build() in the idle time after the first frame. Until then the page
// keeps what they would show.
class MakefilePage : public QWidget {
public:
    explicit MakefilePage(QWidget* parent);

    // Makes the controls, unless they are made; they then show what the page was given so far.
    void build();
    bool isBuilt() const { return MakeEdit != nullptr; }
    void setVisible(bool visible) override;

    // The lines as the bytes they are decoded (shownbytes.h); "Save MakeFile" writes the bytes.
    void showMakefile(const std::vector<std::string>& lines);
    void clearMakefile();
    // The mark that the text shown is older than the project.
    void showStale(bool stale);
    bool isStale() const;

private:
    void showText(const QString& text);

    QPlainTextEdit* MakeEdit = nullptr;
    QLabel* StaleMark = nullptr;
    // Until the controls are made.
    QString unbuiltText_;
    bool stale_ = false;
};
