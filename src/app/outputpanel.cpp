/*
 * Shows a running action. Lines arrive in pending_ through stepStarted(), addLines() and
 * addNotice(), and flush() moves them into the view when the single-shot timer fires, in bounded
 * portions so that the window stays responsive. An action begins with actionStarted(), which
 * resets what the last one left, and ends with actionFinished(), which flushes once more and sets
 * the status. A line is parsed for a diagnostic twice: by flush() to mark it, and by
 * lineClicked(), from the view's own text, to find its file under the directory of the latest
 * step.
 */
#include "app/outputpanel.h"

#include "app/controlbuilders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int FlushIntervalMs = 30;
// Time spent writing lines into the view per interval: a tool that floods the panel gets a third
// of the window's thread, and the window answers the user between two writes.
constexpr qint64 FlushBudgetNs = 10'000'000;

QString textOf(const std::string& line)
{
    return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
}

// Errors are dark red and any other severity orange; the underline tells the user that the line
// can be clicked.
QTextCharFormat diagnosticFormat(kestrane::Severity severity)
{
    QTextCharFormat format;
    format.setForeground(severity == kestrane::Severity::Error ? QColor(Qt::red).darker(130) : QColor(200, 110, 0));
    format.setFontUnderline(true);
    return format;
}

} // namespace

OutputPanel::OutputPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OutputPanel"));
    CommandLine = named(new QLabel(this), "CommandLine");
    CommandLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    OutputView = named(new QPlainTextEdit(this), "OutputView");
    OutputView->setReadOnly(true);
    OutputView->setLineWrapMode(QPlainTextEdit::NoWrap);
    OutputView->setMaximumBlockCount(MaxLines);
    OutputView->setUndoRedoEnabled(false);
    // Mouse events of a scrolling text view go to its viewport, so a filter on OutputView itself
    // would miss the clicks.
    OutputView->viewport()->installEventFilter(this);
    OutputView->setToolTip(QStringLiteral("Click an error or warning to open its file"));
    UploadProgress = named(new QProgressBar(this), "UploadProgress");
    UploadProgress->setRange(0, 100);
    UploadProgress->setVisible(false);
    ExitStatus = named(new QLabel(this), "ExitStatus");
    ExitStatus->setWordWrap(true);
    ExitStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CancelButton = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton");
    CancelButton->setEnabled(false);
    CancelButton->setToolTip(QStringLiteral("Stop the running action and everything it started"));

    auto* memory = new QGridLayout;
    const char* const lineNames[] = {"FlashUse", "RamUse", "EepromUse"};
    const char* const barNames[] = {"FlashBar", "RamBar", "EepromBar"};
    for (std::size_t i = 0; i < memoryLines_.size(); ++i) {
        memoryLines_[i] = named(new QLabel(this), lineNames[i]);
        memoryBars_[i] = named(new QProgressBar(this), barNames[i]);
        // Tenths of a percent, a finer step than whole percents; showMemory() scales its figures
        // to match.
        memoryBars_[i]->setRange(0, 1000);
        memoryBars_[i]->setTextVisible(false);
        memoryBars_[i]->setMaximumHeight(12);
        memoryBars_[i]->setVisible(false);
        memory->addWidget(memoryLines_[i], static_cast<int>(i), 0);
        memory->addWidget(memoryBars_[i], static_cast<int>(i), 1);
    }
    memory->setColumnStretch(1, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(CommandLine, 1);
    top->addWidget(UploadProgress);
    top->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addLayout(top);
    layout->addWidget(OutputView, 1);
    layout->addWidget(ExitStatus);
    layout->addLayout(memory);

    flushTimer_ = new QTimer(this);
    // Single-shot, so an idle panel wakes nothing: new lines start the timer, and flush() starts
    // it again only while lines are left over.
    flushTimer_->setSingleShot(true);
    flushTimer_->setInterval(FlushIntervalMs);
    connect(flushTimer_, &QTimer::timeout, this, &OutputPanel::flush);
    // Cancel only passes the request on. The button stays enabled until actionFinished() reports
    // the end.
    connect(CancelButton, &QPushButton::clicked, this, &OutputPanel::cancelRequested);
}

void OutputPanel::setVisible(bool visible)
{
    // The tools' columns line up in a fixed-width face. The panel starts hidden and most starts
    // never show it: the face is looked up and loaded when it first shows.
    if (visible && !fixedFaceSet_) {
        OutputView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        fixedFaceSet_ = true;
    }
    QWidget::setVisible(visible);
}

void OutputPanel::actionStarted(const QString& name)
{
    actionName_ = name;
    // Lines of the previous action still waiting for a flush must not turn up in the emptied view.
    pending_.clear();
    skipped_ = 0;
    OutputView->clear();
    viewHasLines_ = false;
    CommandLine->clear();
    ExitStatus->setText(name + QStringLiteral(" is running..."));
    ExitStatus->setStyleSheet({});
    UploadProgress->setVisible(false);
    UploadProgress->setValue(0);
    for (std::size_t i = 0; i < memoryLines_.size(); ++i) {
        memoryLines_[i]->clear();
        memoryBars_[i]->setVisible(false);
    }
    CancelButton->setEnabled(true);
}

void OutputPanel::stepStarted(const std::string& commandLine, const std::string& directory)
{
    directory_ = QString::fromStdString(directory);
    const QString command = QString::fromStdString(commandLine);
    CommandLine->setText(command + QStringLiteral("    (in ") + QDir::toNativeSeparators(directory_)
                         + QLatin1Char(')'));
    // The command goes through the queue like the output, so it stands in the view after the lines
    // of the step before and ahead of its own.
    pending_.push_back("$ " + commandLine);
    flushTimer_->start();
}

void OutputPanel::addLines(const std::vector<std::string>& lines)
{
    pending_.insert(pending_.end(), lines.begin(), lines.end());
    // More than the view keeps: the oldest would only be written to be dropped again.
    const auto keep = static_cast<std::size_t>(MaxLines);
    // With 20,500 lines waiting, the oldest 500 go and skipped_ grows by 500; the count adds up
    // over several batches until flush() reports it as one line. The test also keeps the
    // subtraction of unsigned sizes from wrapping.
    if (pending_.size() > keep) {
        skipped_ += static_cast<qsizetype>(pending_.size() - keep);
        pending_.erase(pending_.begin(), pending_.end() - static_cast<std::ptrdiff_t>(keep));
    }
    // A running timer is left alone: restarting it for each batch would put the flush off for as
    // long as batches come faster than the interval.
    if (!flushTimer_->isActive())
        flushTimer_->start();
}

void OutputPanel::addNotice(const std::string& text)
{
    addLines({text});
}

void OutputPanel::flush()
{
    // The timer can fire after actionStarted() or actionFinished() has already emptied the queue.
    if (pending_.empty())
        return;
    QElapsedTimer spent;
    spent.start();
    // A cursor apart from the view's own, so that the insert does not replace text the user has
    // selected. The edit block makes the document lay itself out once for the whole portion.
    QTextCursor cursor(OutputView->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    const QTextCharFormat plain;
    QString run; // plain lines gathered, written in one insert
    // Every line but the view's first starts with a line end.
    const auto startLine = [&](QString& text) {
        // A flag instead of a look at the document, because a first line that is itself empty
        // leaves the document empty too.
        if (viewHasLines_)
            text += QLatin1Char('\n');
        viewHasLines_ = true;
    };
    if (skipped_ > 0) {
        startLine(run);
        run += QStringLiteral("[%1 lines not shown]").arg(skipped_);
        skipped_ = 0;
    }
    std::size_t count = 0;
    for (; count < pending_.size(); ++count) {
        // The clock is read once in 64 lines to keep the check cheap. The first reading comes at
        // count 63, so a flush writes at least 63 lines, or all there are, and a backlog always
        // shrinks. On leaving here, count is the number of lines written, and the line at that
        // index stays queued.
        if (count % 64 == 63 && spent.nsecsElapsed() > FlushBudgetNs)
            break;
        const std::string& line = pending_[count];
        const auto diagnostic = kestrane::parseDiagnostic(line);
        if (!diagnostic) {
            startLine(run);
            run += textOf(line);
            continue;
        }
        // The gathered plain lines came before this diagnostic and must go in first to keep the
        // order.
        if (!run.isEmpty())
            cursor.insertText(run, plain);
        run.clear();
        QString text;
        startLine(text);
        // The line end goes in as plain text, so the diagnostic's colour and underline cover its
        // own characters only.
        cursor.insertText(text, plain);
        cursor.insertText(textOf(line), diagnosticFormat(diagnostic->severity));
    }
    if (!run.isEmpty())
        cursor.insertText(run, plain);
    cursor.endEditBlock();
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    OutputView->verticalScrollBar()->setValue(OutputView->verticalScrollBar()->maximum());
    if (!pending_.empty())
        flushTimer_->start();
}

void OutputPanel::showProgress(const kestrane::ToolProgress& progress)
{
    UploadProgress->setVisible(true);
    UploadProgress->setFormat(QString::fromStdString(progress.stage) + QStringLiteral(" %p%"));
    UploadProgress->setValue(progress.percent);
}

void OutputPanel::showMemory(const std::vector<kestrane::MemoryFigure>& figures)
{
    // Figures are matched to rows by position. A row without a figure keeps what it shows, which
    // is nothing after actionStarted(); figures beyond the last row are not shown.
    for (std::size_t i = 0; i < memoryLines_.size() && i < figures.size(); ++i) {
        const kestrane::MemoryFigure& figure = figures[i];
        memoryLines_[i]->setText(QString::fromStdString(figure.text()));
        memoryLines_[i]->setStyleSheet(figure.overfull() ? QStringLiteral("color: #b00000; font-weight: bold")
                                                         : QString());
        const auto share = figure.percent();
        memoryBars_[i]->setVisible(share.has_value());
        // 37.46 percent gives 374 of 1000. A share of 104.2 percent would give 1042, outside the
        // bar's range, so it is held at 1000 and the bar shows full.
        if (share)
            memoryBars_[i]->setValue(std::min(1000, static_cast<int>(*share * 10.0)));
    }
}

void OutputPanel::actionFinished(const kestrane::ActionResult& result)
{
    // Brings the last lines in without waiting for the timer. This flush has the same time budget,
    // so after a flood the rest still follows by timer once the status is set.
    flush();
    CancelButton->setEnabled(false);
    // Seconds with one decimal: 2340 ms reads "2.3".
    const QString time = QString::number(static_cast<double>(result.milliseconds) / 1000.0, 'f', 1);
    if (result.succeeded) {
        ExitStatus->setText(actionName_ + QStringLiteral(" succeeded: exit status 0, %1 s.").arg(time));
        ExitStatus->setStyleSheet(QStringLiteral("color: #006000"));
    } else if (result.cancelled) {
        ExitStatus->setText(actionName_ + QStringLiteral(" cancelled after %1 s: ").arg(time)
                            + QString::fromStdString(result.error));
        ExitStatus->setStyleSheet({});
    } else {
        ExitStatus->setText(actionName_ + QStringLiteral(" failed after %1 s: ").arg(time)
                            + QString::fromStdString(result.error));
        ExitStatus->setStyleSheet(QStringLiteral("color: #b00000"));
    }
}

void OutputPanel::showStatus(const QString& text)
{
    ExitStatus->setText(text);
    ExitStatus->setStyleSheet({});
}

bool OutputPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == OutputView->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        // Dragging to select text also ends in a release of the left button; the selection tells
        // it from a click. The event is passed on either way, so the view handles it as usual.
        if (release->button() == Qt::LeftButton && !OutputView->textCursor().hasSelection())
            lineClicked(release->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void OutputPanel::lineClicked(const QPoint& at)
{
    const QString text = OutputView->cursorForPosition(at).block().text();
    // Back to the encoding textOf() decoded from, since the parser works on the tool's bytes.
    // Parsing the clicked text again needs no table of diagnostics to keep in step as the view
    // drops its oldest lines.
    const QByteArray bytes = text.toLocal8Bit();
    const auto diagnostic = kestrane::parseDiagnostic(std::string_view(bytes.constData(), bytes.size()));
    if (!diagnostic)
        return;
    const QString file =
        QString::fromLocal8Bit(diagnostic->file.data(), static_cast<qsizetype>(diagnostic->file.size()));
    // In /work/blink, "../lib/uart.c" becomes /work/lib/uart.c; an absolute path ignores the
    // directory and is only tidied.
    emit diagnosticChosen(QDir::cleanPath(QDir(directory_).absoluteFilePath(file)), diagnostic->line);
}
