#pragma once

// What the probes share: the clocks they read and the dialogs they answer without showing.
#include "app/uiservices.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

inline std::int64_t nanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline std::int64_t threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Errors go to standard error instead of a box that would wait for a click; a file dialog
// answers with the file it is given, or is cancelled.
class ReportingUi : public UiServices {
public:
    bool runFileDialog(QWidget*, FileDialog& dialog) override
    {
        if (answer.isEmpty())
            return false;
        dialog.fileName = answer;
        return true;
    }
    bool openWithShell(const QString&) override { return true; }
    void showError(QWidget*, const QString& message) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
    }
    bool askYesNo(QWidget*, const QString&) override { return true; }
    UnsavedChanges askUnsavedChanges(QWidget*, const QString&) override { return UnsavedChanges::Discard; }

    QString answer;
};

// Notes the first paint of any widget of the watched window; the next time the event loop is
// about to wait for events, that frame is out and the window is idle.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, std::function<void(std::int64_t frameAt)> idleAfterFirstFrame)
        : window_(window)
        , idleAfterFirstFrame_(std::move(idleAfterFirstFrame))
    {
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (painted_ && !reported_) {
                reported_ = true;
                idleAfterFirstFrame_(nanosecondsNow());
            }
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == window_)
            painted_ = true;
        return false;
    }

private:
    QWidget* window_;
    std::function<void(std::int64_t)> idleAfterFirstFrame_;
    bool painted_ = false;
    bool reported_ = false;
};
