#pragma once

#include "actions/memoryuse.h"
#include "actions/outputline.h"
#include "actions/toolaction.h"

#include <QString>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// The panel under the pages where Build, Program and Clean show what they do: the command line,
// the tools' output as it comes (errors and warnings marked; a click on one asks for its file),
// avrdude's progress, the memory use, how the action ended and a Cancel button while it runs.
class OutputPanel : public QWidget {
    Q_OBJECT
public:
    explicit OutputPanel(QWidget* parent);

    void setVisible(bool visible) override;

    // A new action: the panel empties, Cancel comes on.
    void actionStarted(const QString& name);
    void stepStarted(const std::string& commandLine, const std::string& directory);
    void addLines(const std::vector<std::string>& lines);
    void addNotice(const std::string& text);
    void showProgress(const kestrane::ToolProgress& progress);
    void showMemory(const std::vector<kestrane::MemoryFigure>& figures);
    void actionFinished(const kestrane::ActionResult& result);
    // A line of the window's own in the status line ("Opened main.c").
    void showStatus(const QString& text);

    // The lines the view holds, oldest first; at most MaxLines of them.
    static constexpr int MaxLines = 20000;

signals:
    void cancelRequested();
    // A click on an error or warning: the file as a path (relative ones made absolute against the
    // directory the tool ran in) and its line.
    void diagnosticChosen(const QString& path, int line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Writes what came since the last time, in one go: a tool that writes fast costs one
    // repaint per interval, not one per line.
    void flush();
    void lineClicked(const QPoint& at);

    bool fixedFaceSet_ = false;
    QLabel* CommandLine = nullptr;
    QPlainTextEdit* OutputView = nullptr;
    QProgressBar* UploadProgress = nullptr;
    QLabel* ExitStatus = nullptr;
    QPushButton* CancelButton = nullptr;
    std::array<QLabel*, 3> memoryLines_{};
    std::array<QProgressBar*, 3> memoryBars_{};

    QTimer* flushTimer_ = nullptr;
    std::vector<std::string> pending_;
    qsizetype skipped_ = 0;
    bool viewHasLines_ = false;
    QString directory_;
    QString actionName_;
};
