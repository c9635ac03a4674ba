// The window's benchmarks run on the offscreen platform, or the one QT_QPA_PLATFORM names (xcb
// with an X server, to time what a user sees), in one QApplication. Started as
// "--start-window DIR", the program is instead a window started over DIR as the user starts it:
// shown, its first events handled, and ended.
#include "app/mainwindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstring>

namespace {

class SilentUi : public UiServices {
public:
    bool runFileDialog(QWidget*, FileDialog&) override { return false; }
    bool openWithShell(const QString&) override { return true; }
    void showError(QWidget*, const QString&) override { failed = true; }
    bool askYesNo(QWidget*, const QString&) override { return false; }
    UnsavedChanges askUnsavedChanges(QWidget*, const QString&) override { return UnsavedChanges::Discard; }
    bool failed = false;
};

int startWindow(const QString& programDir)
{
    SilentUi ui;
    TForm1 window(programDir + QStringLiteral("kestrane"), ui);
    window.show();
    QApplication::processEvents();
    return ui.failed ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--start-window") == 0)
        return startWindow(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
