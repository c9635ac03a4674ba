#include "windowprobe.h"

#include "app/mainwindow.h"
#include "app/uiservices.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

namespace {

std::int64_t nanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Qt maps the shared MIME database's cache file the first time anything asks it about a file.
bool mimeDatabaseLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/mime/mime.cache");
}

// Errors go to standard error instead of a box that would wait for a click.
class ReportingUi : public UiServices {
public:
    bool runFileDialog(QWidget*, FileDialog&) override { return false; }
    bool openWithShell(const QString&) override { return true; }
    void showError(QWidget*, const QString& message) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
    }
    bool askYesNo(QWidget*, const QString&) override { return true; }
    UnsavedChanges askUnsavedChanges(QWidget*, const QString&) override { return UnsavedChanges::Discard; }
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

// Work that follows the first frame (directory contents arriving from the file system model's
// thread, sorting, icons) still holds the window up. The window has settled once the main thread
// has used next to no CPU for a while; what it used until then is its start-up work.
class SettleWatch : public QObject {
public:
    explicit SettleWatch(std::function<void(std::int64_t busyCpu)> settled)
        : settled_(std::move(settled))
    {
        connect(&tick_, &QTimer::timeout, this, [this] { sample(); });
    }
    void start()
    {
        lastCpu_ = threadCpuNanoseconds();
        busyCpu_ = lastCpu_;
        tick_.start(TickMs);
    }

private:
    static constexpr int TickMs = 50;
    static constexpr int QuietTicks = 6;
    static constexpr int MaxTicks = 100;
    static constexpr std::int64_t QuietCpuPerTick = 1'000'000;

    void sample()
    {
        const std::int64_t cpu = threadCpuNanoseconds();
        if (cpu - lastCpu_ > QuietCpuPerTick) {
            quiet_ = 0;
            busyCpu_ = cpu;
        } else {
            ++quiet_;
        }
        lastCpu_ = cpu;
        if (quiet_ >= QuietTicks || ++ticks_ >= MaxTicks) {
            tick_.stop();
            settled_(busyCpu_);
        }
    }

    std::function<void(std::int64_t)> settled_;
    QTimer tick_;
    std::int64_t lastCpu_ = 0;
    std::int64_t busyCpu_ = 0;
    int quiet_ = 0;
    int ticks_ = 0;
};

void report(std::int64_t frameAt, std::int64_t frameCpu, std::int64_t settledCpu)
{
    std::printf("frame=%lld framecpu=%lld cpu=%lld mime=%d\n",
                static_cast<long long>(frameAt),
                static_cast<long long>(frameCpu),
                static_cast<long long>(settledCpu),
                mimeDatabaseLoaded() ? 1 : 0);
}

} // namespace

int runWindowProbe(int argc, char* argv[], ProbedWindow window, const QString& programFile)
{
    QApplication application(argc, argv);
    std::unique_ptr<QMainWindow> shown;
    ReportingUi ui;
    if (window == ProbedWindow::Kestrane) {
        // As the program's main() starts it.
        QApplication::setApplicationName(QStringLiteral("Kestrane"));
        QApplication::setDesktopFileName(QStringLiteral("org.kestrane.Kestrane"));
        shown = std::make_unique<TForm1>(programFile, ui);
    } else {
        shown = std::make_unique<QMainWindow>();
        shown->resize(639, 455);
        if (window == ProbedWindow::MenuQt) {
            for (const char* menu : {"&Project", "&File", "P&rogrammer"})
                shown->menuBar()->addMenu(QString::fromLatin1(menu))->addAction(QStringLiteral("&New"));
            shown->menuBar()->addAction(QStringLiteral("&About"));
        }
        if (window != ProbedWindow::BareQt)
            shown->setCentralWidget(new QLabel(QStringLiteral("Get updated software free from ")));
    }

    std::int64_t frameAt = 0;
    std::int64_t frameCpu = 0;
    SettleWatch settle([&frameAt, &frameCpu](std::int64_t busyCpu) {
        report(frameAt, frameCpu, busyCpu);
        QApplication::exit(0);
    });
    // Profiling the way to the first frame wants nothing after it.
    const bool stopAtFrame = qEnvironmentVariableIsSet("KESTRANE_PROBE_STOP_AT_FRAME");
    FrameWatch frame(shown.get(), [&frameAt, &frameCpu, &settle, stopAtFrame](std::int64_t at) {
        frameAt = at;
        frameCpu = threadCpuNanoseconds();
        if (!stopAtFrame) {
            settle.start();
            return;
        }
        report(frameAt, frameCpu, frameCpu);
        // Nor the tear-down.
        std::fflush(stdout);
        std::_Exit(0);
    });
    shown->show();
    const int status = QApplication::exec();
    std::fflush(stdout);
    return status;
}
