#include "windowprobe.h"

#include "probesupport.h"

#include "app/mainwindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Qt maps the shared MIME database's cache file the first time anything asks it about a file.
bool mimeDatabaseLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/mime/mime.cache");
}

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

void report(std::int64_t frameAt, std::int64_t frameCpu, std::int64_t settledCpu, QSize size)
{
    std::printf("frame=%lld framecpu=%lld cpu=%lld mime=%d size=%dx%d\n",
                static_cast<long long>(frameAt),
                static_cast<long long>(frameCpu),
                static_cast<long long>(settledCpu),
                mimeDatabaseLoaded() ? 1 : 0,
                size.width(),
                size.height());
}

} // namespace

int runWindowProbe(int argc, char* argv[], ProbedWindow window, const QString& programFile, QSize size)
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
        shown->resize(size);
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
    QSize frameSize;
    SettleWatch settle([&frameAt, &frameCpu, &frameSize](std::int64_t busyCpu) {
        report(frameAt, frameCpu, busyCpu, frameSize);
        QApplication::exit(0);
    });
    // Profiling the way to the first frame wants nothing after it.
    const bool stopAtFrame = qEnvironmentVariableIsSet("KESTRANE_PROBE_STOP_AT_FRAME");
    const QMainWindow* probed = shown.get();
    FrameWatch frame(shown.get(), [&frameAt, &frameCpu, &frameSize, &settle, stopAtFrame, probed](std::int64_t at) {
        frameAt = at;
        frameCpu = threadCpuNanoseconds();
        frameSize = probed->size();
        if (!stopAtFrame) {
            settle.start();
            return;
        }
        report(frameAt, frameCpu, frameCpu, frameSize);
        // Nor the tear-down.
        std::fflush(stdout);
        std::_Exit(0);
    });
    shown->show();
    const int status = QApplication::exec();
    std::fflush(stdout);
    return status;
}
