// The start-up benchmark. Without arguments it runs every case and prints the report; the
// "probe" arguments are how it starts itself as the window under test.
#include "driver.h"
#include "windowprobe.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

int usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--rounds N]      run every case N times (30), interleaved, and report\n"
                 "       %s --fixture DIR     make the cases' directories in DIR and print their commands\n"
                 "       %s probe bare | probe text | probe menu | probe kestrane PROGRAM_FILE\n",
                 program,
                 program,
                 program);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "probe") == 0) {
        if (std::strcmp(argv[2], "bare") == 0)
            return runWindowProbe(argc, argv, ProbedWindow::BareQt, {});
        if (std::strcmp(argv[2], "text") == 0)
            return runWindowProbe(argc, argv, ProbedWindow::TextQt, {});
        if (std::strcmp(argv[2], "menu") == 0)
            return runWindowProbe(argc, argv, ProbedWindow::MenuQt, {});
        if (std::strcmp(argv[2], "kestrane") == 0 && argc >= 4)
            return runWindowProbe(argc, argv, ProbedWindow::Kestrane, QString::fromLocal8Bit(argv[3]));
        return usage(argv[0]);
    }
    const bool fixture = argc == 3 && std::strcmp(argv[1], "--fixture") == 0;
    const bool rounds = argc == 3 && std::strcmp(argv[1], "--rounds") == 0;
    if (argc != 1 && !fixture && !rounds)
        return usage(argv[0]);
    try {
        QCoreApplication application(argc, argv);
        const QString program = QCoreApplication::applicationFilePath();
        if (fixture)
            return writeStartupFixture(program, QString::fromLocal8Bit(argv[2]));
        bool number = true;
        const int count = rounds ? QByteArray(argv[2]).toInt(&number) : 30;
        if (!number || count < 1)
            return usage(argv[0]);
        return runStartupBenchmark(program, count);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
