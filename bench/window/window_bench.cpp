// The window at scale and under clicks: start-up with 157 and 15,700 descriptions beside the
// program, the processor list alone, and one click in the fuse list of the largest shipped
// description. Medians are what the goals speak of; each run reports them beside the means.
#include "programdirs.h"

#include "app/mainwindow.h"
#include "micro/processorlist.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Dialogs and error boxes never show in a benchmark; an error ends it.
class QuietUi : public UiServices {
public:
    bool runFileDialog(QWidget*, FileDialog&) override { return false; }
    bool openWithShell(const QString&) override { return true; }
    void showError(QWidget*, const QString& message) override { errors << message; }
    bool askYesNo(QWidget*, const QString&) override { return false; }
    UnsavedChanges askUnsavedChanges(QWidget*, const QString&) override { return UnsavedChanges::Discard; }
    QStringList errors;
};

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Runs the program and waits for its end; false when it failed.
bool runToEnd(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A start as the user sees it: a new process, shown, its first events handled.
void BM_WindowStartProcess(benchmark::State& state)
{
    const QString dir = bench::programDir(static_cast<int>(state.range(0)));
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!runToEnd(QApplication::applicationFilePath(), {QStringLiteral("--start-window"), dir}))
            state.SkipWithError("the window failed to start");
        times.push_back(microsecondsSince(start));
        state.SetIterationTime(times.back() / 1e6);
    }
    state.counters["median_ms"] = median(times) / 1000;
}
BENCHMARK(BM_WindowStartProcess)->Arg(157)->Arg(15700)->UseManualTime()->Unit(benchmark::kMillisecond);

// Within one process: from the constructor to the first frame shown and the events it set off
// handled; what is the window's own, without the process's and Qt's start.
void BM_WindowStart(benchmark::State& state)
{
    const QString dir = bench::programDir(static_cast<int>(state.range(0)));
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        QuietUi ui;
        TForm1 window(dir + QStringLiteral("kestrane"), ui);
        window.show();
        QApplication::processEvents();
        times.push_back(microsecondsSince(start));
        if (!ui.errors.isEmpty())
            state.SkipWithError(ui.errors.first().toStdString().c_str());
        state.SetIterationTime(times.back() / 1e6);
    }
    state.counters["median_ms"] = median(times) / 1000;
}
BENCHMARK(BM_WindowStart)->Arg(157)->Arg(15700)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ListDescriptionFiles(benchmark::State& state)
{
    const std::string dir = bench::programDir(static_cast<int>(state.range(0))).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrane::listDescriptionFiles(dir));
}
BENCHMARK(BM_ListDescriptionFiles)->Arg(157)->Arg(15700)->Unit(benchmark::kMicrosecond);

// kestrane-cli fuses as a user runs it. Argument 1: 1 when the description's suffix is spelled
// ".dat", so that the name typed finds no file of its own and the directory is listed.
void BM_CliFuses(benchmark::State& state)
{
    const QString realName = state.range(1) ? QStringLiteral("ATtiny85.dat") : QStringLiteral("ATtiny85.Dat");
    const QString dir = bench::programDir(static_cast<int>(state.range(0)), realName);
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!runToEnd(QStringLiteral(KESTRANE_CLI),
                      {QStringLiteral("fuses"), QStringLiteral("ATtiny85"), QStringLiteral("--dir"), dir}))
            state.SkipWithError("kestrane-cli fuses failed");
        times.push_back(microsecondsSince(start));
        state.SetIterationTime(times.back() / 1e6);
    }
    state.counters["median_ms"] = median(times) / 1000;
}
BENCHMARK(BM_CliFuses)
    ->Args({157, 0})
    ->Args({15700, 0})
    ->Args({157, 1})
    ->Args({15700, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One click by Enter in the ATtiny26's fuse list (214 options), the handler alone timed.
// Argument 0: a clock source value, which only swaps "( )" and "(*)" texts; 1: RSTDISBL, whose
// "[off]" option takes a line more than its "[on]" one, so rows come and go.
void BM_FuseClick(benchmark::State& state)
{
    static QTemporaryDir dir;
    QFile::copy(QStringLiteral(KESTRANE_SOURCE_DIR "/descriptions/ATtiny26.Dat"), dir.filePath("ATtiny26.Dat"));
    QuietUi ui;
    TForm1 window(dir.path() + QStringLiteral("/kestrane"), ui);
    window.show();
    QApplication::processEvents();
    auto* fuseBox = window.findChild<QListWidget*>(QStringLiteral("FuseBox"));
    const QString target = state.range(0) ? QStringLiteral(" [o") : QStringLiteral(" ( ) PLLCK_SUT_CKSEL");
    const QString field = state.range(0) ? QStringLiteral("RSTDISBL") : QString();

    std::vector<double> times;
    for (auto _ : state) {
        int row = -1;
        for (int r = 0; r < fuseBox->count() && row < 0; ++r)
            if (fuseBox->item(r)->text().startsWith(target) && fuseBox->item(r)->text().contains(field))
                row = r;
        if (row < 0) {
            state.SkipWithError("no line to click");
            break;
        }
        fuseBox->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        const auto start = Clock::now();
        QApplication::sendEvent(fuseBox, &enter);
        times.push_back(microsecondsSince(start));
        state.SetIterationTime(times.back() / 1e6);
        QApplication::processEvents(); // the repaint, as between two clicks of a user
    }
    if (!ui.errors.isEmpty())
        state.SkipWithError(ui.errors.first().toStdString().c_str());
    state.counters["median_us"] = times.empty() ? 0 : median(times);
    state.counters["lines"] = fuseBox->count();
}
BENCHMARK(BM_FuseClick)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Notes when the watched widget has been painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// The same click as a user makes it in the shown window: a mouse press and release on the line,
// timed until the list has been repainted and the events that set off are handled. Argument as
// BM_FuseClick.
void BM_FuseClickRepaint(benchmark::State& state)
{
    static QTemporaryDir dir;
    QFile::copy(QStringLiteral(KESTRANE_SOURCE_DIR "/descriptions/ATtiny26.Dat"), dir.filePath("ATtiny26.Dat"));
    QuietUi ui;
    TForm1 window(dir.path() + QStringLiteral("/kestrane"), ui);
    window.show();
    window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    QApplication::processEvents();
    auto* fuseBox = window.findChild<QListWidget*>(QStringLiteral("FuseBox"));
    const QString target = state.range(0) ? QStringLiteral(" [o") : QStringLiteral(" ( ) PLLCK_SUT_CKSEL");
    const QString field = state.range(0) ? QStringLiteral("RSTDISBL") : QString();
    PaintWatch paints(fuseBox->viewport());

    std::vector<double> times;
    for (auto _ : state) {
        QListWidgetItem* line = nullptr;
        for (int r = 0; r < fuseBox->count() && !line; ++r)
            if (fuseBox->item(r)->text().startsWith(target) && fuseBox->item(r)->text().contains(field))
                line = fuseBox->item(r);
        if (!line) {
            state.SkipWithError("no line to click");
            break;
        }
        fuseBox->scrollToItem(line);
        QApplication::processEvents();
        const QPointF at = fuseBox->visualItemRect(line).center();
        const QPointF global = fuseBox->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        paints.painted = false;
        const auto start = Clock::now();
        QApplication::sendEvent(fuseBox->viewport(), &press);
        QApplication::sendEvent(fuseBox->viewport(), &release);
        while (!paints.painted && microsecondsSince(start) < 1e6)
            QApplication::processEvents();
        QApplication::processEvents();
        if (!paints.painted) {
            state.SkipWithError("the list was not repainted");
            break;
        }
        times.push_back(microsecondsSince(start));
        state.SetIterationTime(times.back() / 1e6);
    }
    if (!ui.errors.isEmpty())
        state.SkipWithError(ui.errors.first().toStdString().c_str());
    state.counters["median_us"] = times.empty() ? 0 : median(times);
}
BENCHMARK(BM_FuseClickRepaint)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
