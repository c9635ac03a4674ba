// How long the window's thread stays away from its event loop while Build and Program run and
// while a tool floods the output panel: the longest gap between two turns of the loop, which a
// timer due every millisecond measures. The goal is 50 ms at most.
#include "programdirs.h"

#include "app/mainwindow.h"
#include "app/outputpanel.h"
#include "actions/toolaction.h"
#include "ini/inifile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

namespace {

class QuietUi : public UiServices {
public:
    bool runFileDialog(QWidget*, FileDialog&) override { return false; }
    bool openWithShell(const QString&) override { return true; }
    void showError(QWidget*, const QString& message) override { errors << message; }
    bool askYesNo(QWidget*, const QString&) override { return true; }
    UnsavedChanges askUnsavedChanges(QWidget*, const QString&) override { return UnsavedChanges::Discard; }
    QStringList errors;
};

// The CPU time this thread has used, in ns.
qint64 threadCpuNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Between two turns of the event loop: the longest wall time, and the longest CPU time of the
// window's thread (its own work, without the time a loaded machine gave other processes).
struct Stall {
    double wallMs = 0;
    double cpuMs = 0;
};

// The longest gaps between two turns of the event loop while done() is false.
Stall longestStall(const std::function<bool()>& done, int timeoutMs = 300000)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 lastCpu = threadCpuNs();
    qint64 longest = 0;
    qint64 longestCpu = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        longest = std::max(longest, now - last);
        longestCpu = std::max(longestCpu, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    });
    tick.start();
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return {static_cast<double>(longest) / 1e6, static_cast<double>(longestCpu) / 1e6};
}

void report(benchmark::State& state, const std::vector<Stall>& stalls)
{
    if (stalls.empty())
        return;
    double wall = 0, cpu = 0;
    for (const Stall& stall : stalls) {
        wall = std::max(wall, stall.wallMs);
        cpu = std::max(cpu, stall.cpuMs);
    }
    state.counters["longest_stall_ms"] = wall;
    state.counters["longest_stall_cpu_ms"] = cpu;
}

// The resident memory of this process, in kB.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

void copyBlink(const QDir& to)
{
    const QDir from(QStringLiteral(KESTRANE_SOURCE_DIR "/tests/e2e/data/blink"));
    to.mkpath(QStringLiteral("include"));
    for (const char* name : {"main.c", "led.c", "include/led.h"})
        QFile::copy(from.filePath(QString::fromLatin1(name)), to.filePath(QString::fromLatin1(name)));
}

// A program directory whose Settings.ini holds the project, so that the window starts with it.
void writeProject(const QString& programDir, const std::function<void(kestrane::IniFile&)>& fill)
{
    kestrane::IniFile ini((programDir + QStringLiteral("Settings.ini")).toStdString());
    fill(ini);
    ini.updateFile();
}

// Runs the action by its button in a window over the program directory; the stall in ms.
void runByButton(benchmark::State& state, const QString& programDir, const char* button,
                 const std::function<void()>& prepare = {})
{
    QuietUi ui;
    TForm1 window(programDir + QStringLiteral("kestrane"), ui);
    window.show();
    QApplication::processEvents();
    auto* start = window.findChild<QPushButton*>(QString::fromLatin1(button));
    auto* status = window.findChild<QLabel*>(QStringLiteral("ExitStatus"));
    std::vector<Stall> stalls;
    for (auto _ : state) {
        if (prepare)
            prepare();
        start->click();
        const Stall stall = longestStall([&] { return start->isEnabled(); });
        if (!status->text().contains(QStringLiteral("succeeded"))) {
            state.SkipWithError(status->text().toStdString().c_str());
            break;
        }
        stalls.push_back(stall);
        state.SetIterationTime(stall.wallMs / 1000);
    }
    if (!ui.errors.isEmpty())
        state.SkipWithError(ui.errors.first().toStdString().c_str());
    report(state, stalls);
}

// Build of the blink for an ATtiny85, from clean each time.
void BM_StallWhileBuilding(benchmark::State& state)
{
    static QTemporaryDir work;
    copyBlink(QDir(work.path()));
    const QString dir = bench::programDir(1);
    writeProject(dir, [&](kestrane::IniFile& ini) {
        ini.writeInteger("Settings", "MicroBox", 0);
        ini.writeString("Settings", "Target", "main");
        ini.writeString("Settings", "TargDir", (work.path() + '/').toStdString());
        ini.writeString("Settings", "CCode 0", "led");
        ini.writeString("Settings", "IncDir 0", "include");
    });
    runByButton(state, dir, "BuildButton", [&] {
        QDir(work.filePath(QStringLiteral("obj"))).removeRecursively();
        QFile::remove(work.filePath(QStringLiteral("main.elf")));
    });
}
BENCHMARK(BM_StallWhileBuilding)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Program through the simulated Uno's bootloader (tests/e2e/upload), build included.
void BM_StallWhileProgramming(benchmark::State& state)
{
#ifndef KESTRANE_UNO_SIMULATOR
    state.SkipWithError("the simulated Uno was not built");
#else
    QTemporaryDir work;
    QProcess uno;
    uno.start(
        QStringLiteral(KESTRANE_UNO_SIMULATOR),
        {QStringLiteral(KESTRANE_UNO_BOOTLOADER), work.filePath(QStringLiteral("uart.log")), QStringLiteral("600")});
    const QDeadlineTimer started(10000);
    while (!uno.canReadLine() && uno.state() != QProcess::NotRunning && !started.hasExpired())
        uno.waitForReadyRead(100);
    const QString port = QString::fromLocal8Bit(uno.readLine()).trimmed();
    if (port.isEmpty()) {
        state.SkipWithError("the simulated Uno did not start");
        return;
    }
    QFile::copy(QStringLiteral(KESTRANE_SOURCE_DIR "/tests/e2e/upload/firmware/ticker.c"),
                work.filePath(QStringLiteral("ticker.c")));
    QTemporaryDir program;
    QFile::copy(QStringLiteral(KESTRANE_SOURCE_DIR "/descriptions/ATmega328P.Dat"),
                program.filePath(QStringLiteral("ATmega328P.Dat")));
    const QString dir = program.path() + QLatin1Char('/');
    writeProject(dir, [&](kestrane::IniFile& ini) {
        ini.writeInteger("Settings", "MicroBox", 0);
        ini.writeString("Settings", "Target", "ticker");
        ini.writeString("Settings", "TargDir", (work.path() + '/').toStdString());
        ini.writeString("Settings", "ProgrammerName", "arduino");
        ini.writeString("Settings", "PortName", port.toStdString());
        ini.writeString("Prog", "Baud", "115200");
        ini.writeBool("Prog", "Prog_Flash", true);
    });
    runByButton(state, dir, "ProgramButton");
    uno.terminate();
    uno.waitForFinished(5000);
#endif
}
BENCHMARK(BM_StallWhileProgramming)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// A tool that prints 100,000 lines as fast as it can, shown by the output panel as the window
// shows it; the panel keeps the last lines only, so memory stays bounded.
void BM_StallWhileFlooding(benchmark::State& state)
{
    QWidget window;
    auto* panel = new OutputPanel(&window);
    window.resize(900, 600);
    window.show();
    QApplication::processEvents();
    bool running = false;
    kestrane::ToolAction action(
        {{},
         [&](const std::string& command, const std::string& directory) { panel->stepStarted(command, directory); },
         [&](const std::vector<std::string>& lines) { panel->addLines(lines); },
         {},
         {},
         [&](const kestrane::ActionResult& result) {
             panel->actionFinished(result);
             running = false;
         }});
    const long before = residentKb();
    std::vector<Stall> stalls;
    for (auto _ : state) {
        panel->actionStarted(QStringLiteral("Build"));
        running = true;
        action.startSteps({{{"sh",
                             {"-c",
                              "i=0; while [ $i -lt 100000 ]; do echo \"main.c:$i:1: warning: line $i of a "
                              "tool that writes much\"; i=$((i+1)); done"},
                             "."},
                            false}});
        const Stall stall = longestStall([&] { return !running; });
        stalls.push_back(stall);
        state.SetIterationTime(stall.wallMs / 1000);
    }
    const auto* view = window.findChild<QPlainTextEdit*>(QStringLiteral("OutputView"));
    report(state, stalls);
    state.counters["lines_kept"] = view->document()->blockCount();
    state.counters["rss_growth_mb"] = static_cast<double>(residentKb() - before) / 1024.0;
}
BENCHMARK(BM_StallWhileFlooding)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
