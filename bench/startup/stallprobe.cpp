// The window's event loop under a 1 ms timer: how long the main thread keeps it from running,
// step by step, as a user starts the program, opens the Programmer page and its Port list,
// switches pages and loads a project.
#include "windowprobe.h"

#include "probesupport.h"

#include "app/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Stall {
    std::int64_t gap = 0; // the time between two ticks
    std::int64_t cpu = 0; // the main thread's CPU time within it
};

// The longest gap between two ticks, and the gap in which the main thread used the most CPU: on
// a busy machine the longest may be a wait for a processor, not work.
struct Stalls {
    Stall longest;
    Stall busiest;
};

class StallWatch : public QObject {
public:
    StallWatch()
    {
        tick_.setTimerType(Qt::PreciseTimer);
        connect(&tick_, &QTimer::timeout, this, [this] { sample(); });
    }
    void start()
    {
        take();
        tick_.start(1);
    }
    // The stalls since the last call.
    Stalls take()
    {
        sample();
        const Stalls worst = worst_;
        worst_ = {};
        return worst;
    }

private:
    void sample()
    {
        const std::int64_t now = nanosecondsNow();
        const std::int64_t cpu = threadCpuNanoseconds();
        const Stall stall{now - last_, cpu - lastCpu_};
        if (last_ != 0 && stall.gap > worst_.longest.gap)
            worst_.longest = stall;
        if (last_ != 0 && stall.cpu > worst_.busiest.cpu)
            worst_.busiest = stall;
        last_ = now;
        lastCpu_ = cpu;
    }

    QTimer tick_;
    std::int64_t last_ = 0;
    std::int64_t lastCpu_ = 0;
    Stalls worst_;
};

struct Step {
    const char* name;
    std::function<void()> action;
    int settleMs; // what follows the action: answers from worker threads, repaints
};

} // namespace

int runStallProbe(int argc, char* argv[], const QString& programFile, const QString& projectFile)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrane"));
    QApplication::setDesktopFileName(QStringLiteral("org.kestrane.Kestrane"));
    ReportingUi ui;
    TForm1 window(programFile, ui);
    StallWatch watch;

    const auto pages = [&window] { return window.findChild<QTabWidget*>(QStringLiteral("PageControl1")); };
    const auto portList = [&window] { return window.findChild<QComboBox*>(QStringLiteral("PortBox")); };
    const std::vector<Step> steps{
        {"start-up", [] {}, 1500},
        {"Programmer page, first shown", [&pages] { pages()->setCurrentIndex(1); }, 500},
        {"Port list opened", [&portList] { portList()->showPopup(); }, 500},
        {"Port list opened again",
         [&portList] {
             portList()->hidePopup();
             portList()->showPopup();
         },
         500},
        {"switch to Makefile",
         [&pages, &portList] {
             portList()->hidePopup();
             pages()->setCurrentIndex(2);
         },
         300},
        {"switch to Files", [&pages] { pages()->setCurrentIndex(0); }, 300},
        {"switch to Programmer", [&pages] { pages()->setCurrentIndex(1); }, 300},
        {"project load",
         [&window, &ui, &projectFile] {
             ui.answer = projectFile;
             window.findChild<QAction*>(QStringLiteral("Load1"))->trigger();
         },
         1000},
    };

    std::size_t next = 0;
    std::function<void()> runNext = [&] {
        if (next > 0) {
            const Stalls worst = watch.take();
            std::printf("step=%s gap=%lld gapcpu=%lld cpu=%lld cpugap=%lld\n",
                        steps[next - 1].name,
                        static_cast<long long>(worst.longest.gap),
                        static_cast<long long>(worst.longest.cpu),
                        static_cast<long long>(worst.busiest.cpu),
                        static_cast<long long>(worst.busiest.gap));
        }
        if (next == steps.size()) {
            std::fflush(stdout);
            std::_Exit(0); // the tear-down is no step
        }
        const Step& step = steps[next++];
        watch.take();
        step.action();
        QTimer::singleShot(step.settleMs, &window, runNext);
    };
    // Start-up is timed from the first idle frame: what comes before it is the start itself.
    FrameWatch frame(&window, [&](std::int64_t) {
        watch.start();
        next = 1;
        QTimer::singleShot(steps[0].settleMs, &window, runNext);
    });
    window.show();
    return QApplication::exec();
}
