#include "driver.h"

#include "fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// One program run the benchmark times. A window run reports its own first idle frame; any other
// run is timed from its start to its exit.
struct Case {
    QString key;
    QString label;
    QString program;
    QStringList arguments;
    QString workingDirectory;
    bool window = false;
    bool onX = false; // on the X server (xcb) rather than the offscreen platform
};

// Where the windows show: the offscreen platform on a screen of the X server's size, and the X
// server when there is one.
struct Displays {
    QString offscreen; // QT_QPA_PLATFORM for the offscreen platform
    QString x;         // DISPLAY of the X server; empty: none
};

struct Sample {
    double wallMs = 0;     // to the first idle frame for a window, else to the exit
    double frameCpuMs = 0; // a window's main thread until its first idle frame
    double cpuMs = 0;      // a window's main thread until it settled
    bool mime = false;
};

using Samples = std::map<QString, std::vector<Sample>>;

std::int64_t nanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QProcessEnvironment environmentFor(bool onX, const Displays& displays)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (onX) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), displays.x);
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), displays.offscreen);
    }
    return environment;
}

Sample runOnce(const Case& c, const Displays& displays)
{
    QProcess process;
    process.setProgram(c.program);
    process.setArguments(c.arguments);
    process.setWorkingDirectory(c.workingDirectory);
    process.setProcessEnvironment(environmentFor(c.onX, displays));
    process.setStandardErrorFile(QProcess::nullDevice());
    const std::int64_t started = nanosecondsNow();
    process.start();
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error("Run of " + c.label.toStdString() + " failed: " + process.errorString().toStdString());
    const std::int64_t ended = nanosecondsNow();
    if (process.exitCode() != 0)
        throw std::runtime_error("Run of " + c.label.toStdString() + " exited with status "
                                 + std::to_string(process.exitCode()));
    Sample sample;
    if (!c.window) {
        sample.wallMs = static_cast<double>(ended - started) / 1e6;
        return sample;
    }
    const QByteArray output = process.readAllStandardOutput();
    long long frameAt = 0;
    long long frameCpu = 0;
    long long cpu = 0;
    int mime = 0;
    if (std::sscanf(output.constData(), "frame=%lld framecpu=%lld cpu=%lld mime=%d", &frameAt, &frameCpu, &cpu, &mime)
        != 4)
        throw std::runtime_error("Run of " + c.label.toStdString() + " reported nothing: " + output.toStdString());
    sample.wallMs = static_cast<double>(frameAt - started) / 1e6;
    sample.frameCpuMs = static_cast<double>(frameCpu) / 1e6;
    sample.cpuMs = static_cast<double>(cpu) / 1e6;
    sample.mime = mime != 0;
    return sample;
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - static_cast<double>(below));
}

double median(std::vector<double> values)
{
    return quantile(std::move(values), 0.5);
}

std::vector<double> field(const std::vector<Sample>& samples, double Sample::*member)
{
    std::vector<double> values;
    for (const Sample& s : samples)
        values.push_back(s.*member);
    return values;
}

// The median of the ratios of runs made in the same round, so that a busy moment of the machine
// weighs on both sides of a ratio alike.
double pairedRatio(const Samples& samples, const QString& numerator, const QString& denominator, double Sample::*member)
{
    const auto& top = samples.at(numerator);
    const auto& bottom = samples.at(denominator);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(top.size(), bottom.size()); ++i)
        ratios.push_back(top[i].*member / bottom[i].*member);
    return median(ratios);
}

// avrdude 7.1 has no programmer that works without a device; later versions have "dryrun".
bool avrdudeHasDryRun(const QString& avrdude)
{
    QProcess process;
    process.start(avrdude, {QStringLiteral("-c"), QStringLiteral("?")});
    process.waitForFinished(10'000);
    return (process.readAllStandardOutput() + process.readAllStandardError()).contains("dryrun");
}

// The cases in the order of the report: windows first, then command-line runs. size: the size
// Kestrane's window comes back at, which the plain windows take.
std::vector<Case> startupCases(const QString& ownProgram, const StartupFixture& fixture, QSize size, bool withX)
{
    const QString cli = QDir(QFileInfo(ownProgram).absolutePath()).filePath(QStringLiteral("kestrane-cli"));
    const auto programIn = [](const QString& dir) { return QDir(dir).filePath(QStringLiteral("kestrane")); };
    const QString few = QString::number(fixture.fewCount);
    const QString many = QString::number(fixture.manyCount);
    const QString probe = QStringLiteral("probe");
    const QString shape = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    std::vector<Case> cases;
    for (const bool onX : {false, true}) {
        if (onX && !withX)
            continue;
        const QString on = onX ? QStringLiteral(" (xcb)") : QString();
        const QString key = onX ? QStringLiteral("X") : QString();
        cases.push_back({"bare" + key,
                         "bare Qt window " + shape + on,
                         ownProgram,
                         {probe, "bare", shape},
                         fixture.emptyDirectory,
                         true,
                         onX});
        cases.push_back({"menu" + key,
                         "Qt window " + shape + ", menu bar and text" + on,
                         ownProgram,
                         {probe, "menu", shape},
                         fixture.emptyDirectory,
                         true,
                         onX});
        cases.push_back({"window" + key,
                         "Kestrane, " + few + " descriptions" + on,
                         ownProgram,
                         {probe, "kestrane", programIn(fixture.fewDescriptions)},
                         fixture.emptyDirectory,
                         true,
                         onX});
        cases.push_back({"crowded" + key,
                         "Kestrane, project folder of " + QString::number(fixture.crowdedCount) + " files" + on,
                         ownProgram,
                         {probe, "kestrane", programIn(fixture.crowdedProgram)},
                         fixture.emptyDirectory,
                         true,
                         onX});
    }
    cases.push_back({"many",
                     "Kestrane, " + many + " descriptions",
                     ownProgram,
                     {probe, "kestrane", programIn(fixture.manyDescriptions)},
                     fixture.emptyDirectory,
                     true});
    cases.push_back({"fuses",
                     "kestrane-cli fuses ATtiny85, " + few + " descriptions",
                     cli,
                     {"fuses", "ATtiny85", "--dir", fixture.fewDescriptions},
                     fixture.emptyDirectory});
    cases.push_back({"fusesMany",
                     "kestrane-cli fuses ATtiny85, " + many + " descriptions",
                     cli,
                     {"fuses", "ATtiny85", "--dir", fixture.manyDescriptions},
                     fixture.emptyDirectory});
    cases.push_back({"help", "kestrane-cli --help", cli, {"--help"}, fixture.emptyDirectory});
    const QString avrdude = QStandardPaths::findExecutable(QStringLiteral("avrdude"));
    if (avrdude.isEmpty())
        return cases;
    if (avrdudeHasDryRun(avrdude))
        cases.push_back(
            {"avrdude",
             "avrdude -c dryrun, reading three fuses",
             avrdude,
             {"-qq", "-c", "dryrun", "-p", "attiny85", "-U", "lfuse:r:-:h", "-U", "hfuse:r:-:h", "-U", "efuse:r:-:h"},
             fixture.emptyDirectory,
             false});
    else
        cases.push_back({"avrdudePart",
                         "avrdude -p attiny85/S (prints the part)",
                         avrdude,
                         {"-p", "attiny85/S"},
                         fixture.emptyDirectory,
                         false});
    return cases;
}

bool hasCase(const std::vector<Case>& cases, const QString& key)
{
    return std::any_of(cases.begin(), cases.end(), [&key](const Case& c) { return c.key == key; });
}

StartupFixture fixtureIn(const QString& dir)
{
    return makeStartupFixture(dir, QStringLiteral(KESTRANE_SOURCE_DIR "/descriptions"));
}

// An X server of its own for the runs on xcb, ended with the benchmark; none when Xvfb is not
// installed.
class XServer {
public:
    XServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // Xvfb picks a free display and writes its number to the descriptor given.
        server_.start(xvfb,
                      {QStringLiteral("-displayfd"),
                       QStringLiteral("1"),
                       QStringLiteral("-screen"),
                       QStringLiteral("0"),
                       QStringLiteral("%1x%2x24").arg(BenchScreen.width()).arg(BenchScreen.height()),
                       QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"),
                       // An X server starts over whenever its last client leaves, 60 to 80 ms here;
                       // a window started at that moment waits for it. A desktop always has
                       // clients, so each run would pay for the one before it.
                       QStringLiteral("-noreset")});
        QByteArray number;
        while (!number.endsWith('\n') && server_.waitForReadyRead(10'000))
            number += server_.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            throw std::runtime_error("Xvfb did not start: " + server_.errorString().toStdString());
        display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }
    ~XServer()
    {
        server_.terminate();
        server_.waitForFinished(5'000);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

Displays displaysFor(const StartupFixture& fixture, const XServer& x)
{
    return {QStringLiteral("offscreen:configfile=") + fixture.screenConfig, x.display()};
}

// The size Kestrane's window takes at its very first start, on the X server where there is one:
// every later start finds it in Settings.ini, and the plain windows it is held against take it.
QSize firstWindowSize(const QString& ownProgram, const StartupFixture& fixture, const Displays& displays)
{
    QProcess process;
    QProcessEnvironment environment = environmentFor(!displays.x.isEmpty(), displays);
    environment.insert(QStringLiteral("KESTRANE_PROBE_STOP_AT_FRAME"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(fixture.emptyDirectory);
    process.start(ownProgram,
                  {QStringLiteral("probe"),
                   QStringLiteral("kestrane"),
                   QDir(fixture.fewDescriptions).filePath(QStringLiteral("kestrane"))});
    process.waitForFinished(60'000);
    int width = 0;
    int height = 0;
    const QByteArray output = process.readAllStandardOutput();
    const qsizetype at = output.indexOf("size=");
    if (at < 0 || std::sscanf(output.constData() + at, "size=%dx%d", &width, &height) != 2)
        throw std::runtime_error("The first start reported no size: " + output.toStdString());
    return {width, height};
}

Samples runRounds(const std::vector<Case>& cases, int rounds, const Displays& displays)
{
    Samples samples;
    std::vector<std::size_t> order(cases.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::mt19937 shuffler(1); // the same orders in every run
    for (int round = 0; round < rounds; ++round) {
        // Each round runs the cases in another order, so that no case always runs first or after the
        // same one: a command run just after a window, whose exit still occupies the machine, is slower.
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const std::size_t i : order)
            samples[cases[i].key].push_back(runOnce(cases[i], displays));
        std::fprintf(stderr, "\rround %d of %d", round + 1, rounds);
    }
    std::fprintf(stderr, "\n");
    return samples;
}

void printCases(const std::vector<Case>& cases, const Samples& samples)
{
    std::printf("%-52s %24s %20s %20s %s\n",
                "case",
                "first idle frame / exit",
                "its main thread CPU",
                "CPU until settled",
                "MIME db");
    for (const Case& c : cases) {
        const auto& s = samples.at(c.key);
        const auto wall = field(s, &Sample::wallMs);
        std::printf("%-52s %8.1f [%6.1f-%6.1f] ",
                    qPrintable(c.label),
                    median(wall),
                    quantile(wall, 0.25),
                    quantile(wall, 0.75));
        if (!c.window) {
            std::printf("\n");
            continue;
        }
        const auto frameCpu = field(s, &Sample::frameCpuMs);
        const auto cpu = field(s, &Sample::cpuMs);
        const auto loadedMime = std::count_if(s.begin(), s.end(), [](const Sample& x) { return x.mime; });
        std::printf("%6.1f [%5.1f-%5.1f] %6.1f [%5.1f-%5.1f] %td/%zu runs\n",
                    median(frameCpu),
                    quantile(frameCpu, 0.25),
                    quantile(frameCpu, 0.75),
                    median(cpu),
                    quantile(cpu, 0.25),
                    quantile(cpu, 0.75),
                    loadedMime,
                    s.size());
    }
}

void printRatios(const std::vector<Case>& cases, const Samples& samples)
{
    const bool dryRun = hasCase(cases, QStringLiteral("avrdude"));
    struct Ratio {
        const char* label;
        QString numerator;
        QString denominator;
        double Sample::*member;
        const char* goal;
    };
    std::vector<Ratio> ratios{
        // The goal's "window of the same size" as a user compares it: a window that shows text
        // under a menu bar. The empty window, which never starts the font system, for reference.
        {"Kestrane / Qt window with menu bar and text, first idle frame", "window", "menu", &Sample::wallMs, ""},
        {"Kestrane / Qt window with menu bar and text, main thread CPU", "window", "menu", &Sample::frameCpuMs, ""},
        {"Kestrane / empty Qt window, first idle frame", "window", "bare", &Sample::wallMs, ""},
        {"xcb: Kestrane / Qt window with menu bar and text, first idle frame",
         "windowX",
         "menuX",
         &Sample::wallMs,
         "<= 1.25"},
        {"xcb: Kestrane / Qt window with menu bar and text, main thread CPU",
         "windowX",
         "menuX",
         &Sample::frameCpuMs,
         ""},
        {"20,000-file / small project folder, first idle frame", "crowded", "window", &Sample::wallMs, "<= 1.1"},
        {"20,000-file / small project folder, CPU until settled", "crowded", "window", &Sample::cpuMs, "<= 1.1"},
        {"xcb: 20,000-file / small project folder, first idle frame", "crowdedX", "windowX", &Sample::wallMs, "<= 1.1"},
        {"xcb: 20,000-file / small project folder, CPU until settled", "crowdedX", "windowX", &Sample::cpuMs, "<= 1.1"},
        {"many / few descriptions, window, first idle frame", "many", "window", &Sample::wallMs, "<= 1.5"},
        {"many / few descriptions, kestrane-cli fuses", "fusesMany", "fuses", &Sample::wallMs, "<= 1.5"},
        {"kestrane-cli fuses / kestrane-cli --help", "fuses", "help", &Sample::wallMs, dryRun ? "" : "<= 1.2"},
    };
    if (dryRun)
        ratios.push_back({"avrdude -c dryrun / kestrane-cli fuses", "avrdude", "fuses", &Sample::wallMs, ">= 10"});
    else if (hasCase(cases, QStringLiteral("avrdudePart")))
        ratios.push_back({"avrdude -p attiny85/S / kestrane-cli fuses", "avrdudePart", "fuses", &Sample::wallMs, ""});
    std::printf("\n%-68s %8s %8s\n", "ratio (median of the rounds' ratios)", "measured", "goal");
    for (const Ratio& r : ratios)
        if (hasCase(cases, r.numerator) && hasCase(cases, r.denominator))
            std::printf(
                "%-68s %8.2f %8s\n", r.label, pairedRatio(samples, r.numerator, r.denominator, r.member), r.goal);
    if (!dryRun)
        std::printf("\nThe installed avrdude has no dry-run programmer, so it cannot decode fuse bytes without a "
                    "device:\nkestrane-cli fuses is held against kestrane-cli --help.\n");
}

} // namespace

int runStartupBenchmark(const QString& ownProgram, int rounds)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw std::runtime_error("Cannot create a temporary directory: " + scratch.errorString().toStdString());
    const StartupFixture fixture = fixtureIn(scratch.path());
    const XServer x;
    const Displays displays = displaysFor(fixture, x);
    const QSize size = firstWindowSize(ownProgram, fixture, displays);
    storeWindowSize(fixture, size);
    const std::vector<Case> cases = startupCases(ownProgram, fixture, size, !displays.x.isEmpty());
    const Samples samples = runRounds(cases, rounds, displays);
    std::printf("Start-up, %d interleaved rounds (offscreen%s). Medians in ms, [25th-75th percentile].\n\n",
                rounds,
                displays.x.isEmpty() ? "; no Xvfb, so no xcb" : " and xcb under Xvfb");
    printCases(cases, samples);
    printRatios(cases, samples);
    return 0;
}

int runStallBenchmark(const QString& ownProgram, int rounds)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw std::runtime_error("Cannot create a temporary directory: " + scratch.errorString().toStdString());
    const StartupFixture fixture = fixtureIn(scratch.path());
    const XServer x;
    const Displays displays = displaysFor(fixture, x);
    storeWindowSize(fixture, firstWindowSize(ownProgram, fixture, displays));

    struct Stall {
        double gapMs = 0;    // the longest gap
        double gapCpuMs = 0; // its CPU
        double cpuMs = 0;    // the most CPU in one gap
    };
    std::vector<QString> steps;                      // in the order the probe takes them
    std::map<QString, std::vector<Stall>> stalls[2]; // offscreen, xcb
    const QStringList arguments{QStringLiteral("probe"),
                                QStringLiteral("stalls"),
                                QDir(fixture.fewDescriptions).filePath(QStringLiteral("kestrane")),
                                fixture.projectFile};
    for (int round = 0; round < rounds; ++round) {
        for (const bool onX : {false, true}) {
            if (onX && displays.x.isEmpty())
                continue;
            QProcess process;
            process.setProcessEnvironment(environmentFor(onX, displays));
            process.setWorkingDirectory(fixture.emptyDirectory);
            process.setStandardErrorFile(QProcess::nullDevice());
            process.start(ownProgram, arguments);
            if (!process.waitForFinished(60'000) || process.exitCode() != 0)
                throw std::runtime_error("The stall probe failed: " + process.errorString().toStdString());
            for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
                const qsizetype gapAt = line.indexOf(" gap=");
                long long gap = 0;
                long long gapCpu = 0;
                long long cpu = 0;
                if (!line.startsWith("step=") || gapAt < 0
                    || std::sscanf(line.constData() + gapAt, " gap=%lld gapcpu=%lld cpu=%lld", &gap, &gapCpu, &cpu)
                           != 3)
                    continue;
                const QString step = QString::fromUtf8(line.mid(5, gapAt - 5));
                if (std::find(steps.begin(), steps.end(), step) == steps.end())
                    steps.push_back(step);
                stalls[onX ? 1 : 0][step].push_back({static_cast<double>(gap) / 1e6,
                                                     static_cast<double>(gapCpu) / 1e6,
                                                     static_cast<double>(cpu) / 1e6});
            }
        }
        std::fprintf(stderr, "\rround %d of %d", round + 1, rounds);
    }
    std::fprintf(stderr, "\n");
    std::printf("Stalls of the event loop (a 1 ms timer) in each step, %d runs; in ms, median [max].\n"
                "Goal: no stall of more than 16 ms of CPU.\n\n",
                rounds);
    std::printf("%-30s %-9s %18s %18s %18s %8s\n",
                "step",
                "platform",
                "longest gap",
                "its CPU",
                "most CPU in a gap",
                "> 16 ms");
    const auto column = [](const std::vector<Stall>& runs, double Stall::*member) {
        std::vector<double> values;
        for (const Stall& stall : runs)
            values.push_back(stall.*member);
        return values;
    };
    for (const QString& step : steps)
        for (const bool onX : {false, true}) {
            const auto found = stalls[onX ? 1 : 0].find(step);
            if (found == stalls[onX ? 1 : 0].end())
                continue;
            std::printf("%-30s %-9s", qPrintable(step), onX ? "xcb" : "offscreen");
            for (double Stall::*member : {&Stall::gapMs, &Stall::gapCpuMs, &Stall::cpuMs}) {
                const std::vector<double> values = column(found->second, member);
                std::printf(" %8.1f [%7.1f]", median(values), *std::max_element(values.begin(), values.end()));
            }
            const std::vector<double> cpus = column(found->second, &Stall::cpuMs);
            std::printf(" %4td/%zu\n",
                        std::count_if(cpus.begin(), cpus.end(), [](double ms) { return ms > 16.0; }),
                        cpus.size());
        }
    return 0;
}

int writeStartupFixture(const QString& ownProgram, const QString& dir)
{
    if (!QDir().mkpath(dir))
        throw std::runtime_error("Cannot create directory " + dir.toStdString());
    const StartupFixture fixture = fixtureIn(QFileInfo(dir).absoluteFilePath());
    // The size stored is the one the design asks for; the benchmark's own runs take the first start's.
    const QSize size(639, 455);
    storeWindowSize(fixture, size);
    for (const Case& c : startupCases(ownProgram, fixture, size, true))
        std::printf("%s\n  cd %s && %s%s %s\n",
                    qPrintable(c.label),
                    qPrintable(c.workingDirectory),
                    c.onX ? "QT_QPA_PLATFORM=xcb " : "",
                    qPrintable(c.program),
                    qPrintable(c.arguments.join(QLatin1Char(' '))));
    std::printf("the stall probe\n  cd %s && %s probe stalls %s %s\n",
                qPrintable(fixture.emptyDirectory),
                qPrintable(ownProgram),
                qPrintable(QDir(fixture.fewDescriptions).filePath(QStringLiteral("kestrane"))),
                qPrintable(fixture.projectFile));
    return 0;
}
