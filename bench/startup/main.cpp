// The start-up benchmark. Without arguments it runs every case and prints the report; the
// "probe" arguments are how it starts itself as the window under test.
#include "driver.h"
#include "windowprobe.h"

#include <QCoreApplication>
#include <QSize>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

int usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--rounds N]      run every case N times (30), interleaved, and report\n"
                 "       %s --stalls [N]      run the stall probe N times (10) on each platform and report\n"
                 "       %s --fixture DIR     make the cases' directories in DIR and print their commands\n"
                 "       %s probe bare|text|menu [WIDTHxHEIGHT] | probe kestrane PROGRAM_FILE\n"
                 "       %s probe stalls PROGRAM_FILE PROJECT_FILE\n",
                 program,
                 program,
                 program,
                 program,
                 program);
    // Status 2 means wrong arguments; a benchmark that fails with an exception gives 1.
    return 2;
}

// A plain window's size, "639x455" when none is given.
QSize sizeArgument(int argc, char* argv[])
{
    int width = 639;
    int height = 455;
    // sscanf sets only the numbers it can read, so the defaults stand for the rest: "800x600" sets
    // both, "800" gives 800x455.
    if (argc >= 4)
        std::sscanf(argv[3], "%dx%d", &width, &height);
    return {width, height};
}

int probe(int argc, char* argv[])
{
    // main has checked that argc is at least 3. A kind that lacks its file arguments matches no
    // branch and ends in the usage text.
    const char* kind = argv[2];
    if (std::strcmp(kind, "bare") == 0)
        return runWindowProbe(argc, argv, ProbedWindow::BareQt, {}, sizeArgument(argc, argv));
    if (std::strcmp(kind, "text") == 0)
        return runWindowProbe(argc, argv, ProbedWindow::TextQt, {}, sizeArgument(argc, argv));
    if (std::strcmp(kind, "menu") == 0)
        return runWindowProbe(argc, argv, ProbedWindow::MenuQt, {}, sizeArgument(argc, argv));
    if (std::strcmp(kind, "kestrane") == 0 && argc >= 4)
        return runWindowProbe(argc, argv, ProbedWindow::Kestrane, QString::fromLocal8Bit(argv[3]), {});
    if (std::strcmp(kind, "stalls") == 0 && argc >= 5)
        return runStallProbe(argc, argv, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    return usage(argv[0]);
}

} // namespace

int main(int argc, char* argv[])
{
    // Goes first because the probes construct their own QApplication, and a process may hold only
    // one application object at a time.
    if (argc >= 3 && std::strcmp(argv[1], "probe") == 0)
        return probe(argc, argv);
    const bool fixture = argc == 3 && std::strcmp(argv[1], "--fixture") == 0;
    const bool rounds = argc == 3 && std::strcmp(argv[1], "--rounds") == 0;
    const bool stalls = (argc == 2 || argc == 3) && std::strcmp(argv[1], "--stalls") == 0;
    // No arguments at all means the full benchmark. Only --stalls may leave out its number;
    // --rounds and --fixture need a value.
    if (argc != 1 && !fixture && !rounds && !stalls)
        return usage(argv[0]);
    try {
        QCoreApplication application(argc, argv);
        // The application object must exist before its path can be asked for. The path goes to the
        // drivers as the program to start for the probes.
        const QString program = QCoreApplication::applicationFilePath();
        if (fixture)
            return writeStartupFixture(program, QString::fromLocal8Bit(argv[2]));
        // Starts as true so that the default counts pass the check below; toInt clears it for text
        // that is no number. So "--stalls" runs 10 rounds, "--rounds 5" runs 5, and "--rounds 0"
        // or "--rounds x" prints the usage.
        bool number = true;
        const int count = argc == 3 ? QByteArray(argv[2]).toInt(&number) : (stalls ? 10 : 30);
        if (!number || count < 1)
            return usage(argv[0]);
        return stalls ? runStallBenchmark(program, count) : runStartupBenchmark(program, count);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
