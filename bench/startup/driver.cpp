#include "driver.h"

#include "fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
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

Sample runOnce(const Case& c)
{
    QProcess process;
    process.setProgram(c.program);
    process.setArguments(c.arguments);
    process.setWorkingDirectory(c.workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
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

// The cases in the order of the report: windows first, then command-line runs.
std::vector<Case> startupCases(const QString& ownProgram, const StartupFixture& fixture)
{
    const QString cli = QDir(QFileInfo(ownProgram).absolutePath()).filePath(QStringLiteral("kestrane-cli"));
    const auto programIn = [](const QString& dir) { return QDir(dir).filePath(QStringLiteral("kestrane")); };
    const QString few = QString::number(fixture.fewCount);
    const QString many = QString::number(fixture.manyCount);
    const QString probe = QStringLiteral("probe");
    std::vector<Case> cases{
        {"bare", "bare Qt window 639x455", ownProgram, {probe, "bare"}, fixture.emptyDirectory, true},
        {"text", "Qt window 639x455 with a line of text", ownProgram, {probe, "text"}, fixture.emptyDirectory, true},
        {"menu",
         "Qt window 639x455, menu bar and a line of text",
         ownProgram,
         {probe, "menu"},
         fixture.emptyDirectory,
         true},
        {"window",
         "Kestrane, " + few + " descriptions",
         ownProgram,
         {probe, "kestrane", programIn(fixture.fewDescriptions)},
         fixture.emptyDirectory,
         true},
        {"crowded",
         "Kestrane, " + few + " descriptions, from 2,000 files",
         ownProgram,
         {probe, "kestrane", programIn(fixture.fewDescriptions)},
         fixture.crowdedDirectory,
         true},
        {"many",
         "Kestrane, " + many + " descriptions",
         ownProgram,
         {probe, "kestrane", programIn(fixture.manyDescriptions)},
         fixture.emptyDirectory,
         true},
        {"fuses",
         "kestrane-cli fuses ATtiny85, " + few + " descriptions",
         cli,
         {"fuses", "ATtiny85", "--dir", fixture.fewDescriptions},
         fixture.emptyDirectory,
         false},
        {"fusesMany",
         "kestrane-cli fuses ATtiny85, " + many + " descriptions",
         cli,
         {"fuses", "ATtiny85", "--dir", fixture.manyDescriptions},
         fixture.emptyDirectory,
         false},
        {"help", "kestrane-cli --help", cli, {"--help"}, fixture.emptyDirectory, false},
    };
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

Samples runRounds(const std::vector<Case>& cases, int rounds)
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
            samples[cases[i].key].push_back(runOnce(cases[i]));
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
        // The goal's "bare Qt window of the same size" as a user compares it: a window that shows
        // text under a menu bar. The empty window, which never starts the font system, for reference.
        {"Kestrane / Qt window with menu bar and text, first idle frame", "window", "menu", &Sample::wallMs, "<= 1.3"},
        {"Kestrane / Qt window with menu bar and text, main thread CPU", "window", "menu", &Sample::frameCpuMs, ""},
        {"Kestrane / empty Qt window, first idle frame", "window", "bare", &Sample::wallMs, ""},
        {"Kestrane / empty Qt window, main thread CPU", "window", "bare", &Sample::frameCpuMs, ""},
        {"from 2,000 files / from an empty directory, first idle frame",
         "crowded",
         "window",
         &Sample::wallMs,
         "<= 1.1"},
        {"from 2,000 files / from an empty directory, CPU until settled",
         "crowded",
         "window",
         &Sample::cpuMs,
         "<= 1.1"},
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
        std::printf("%-68s %8.2f %8s\n", r.label, pairedRatio(samples, r.numerator, r.denominator, r.member), r.goal);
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
    const std::vector<Case> cases = startupCases(ownProgram, fixtureIn(scratch.path()));
    const Samples samples = runRounds(cases, rounds);
    std::printf("Start-up, %d interleaved rounds (offscreen). Medians in ms, [25th-75th percentile].\n\n", rounds);
    printCases(cases, samples);
    printRatios(cases, samples);
    return 0;
}

int writeStartupFixture(const QString& ownProgram, const QString& dir)
{
    if (!QDir().mkpath(dir))
        throw std::runtime_error("Cannot create directory " + dir.toStdString());
    for (const Case& c : startupCases(ownProgram, fixtureIn(QFileInfo(dir).absoluteFilePath())))
        std::printf("%s\n  cd %s && %s %s\n",
                    qPrintable(c.label),
                    qPrintable(c.workingDirectory),
                    qPrintable(c.program),
                    qPrintable(c.arguments.join(QLatin1Char(' '))));
    return 0;
}
