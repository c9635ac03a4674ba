// uno_simulator: an Arduino Uno in simulation, for tests that upload firmware with avrdude.
//
//   uno_simulator [--sketch] BOOTLOADER.hex UART_LOG [SECONDS]
//
// With --sketch the image is a sketch from address 0 instead, as an in-system programmer leaves
// it: resets start it, with no bootloader.
// Prints the path of the board's serial terminal as the first line of standard output, then runs
// the board paced to the wall clock until SIGTERM or SIGINT, or until SECONDS (default 300) have
// passed. A program opening the terminal resets the board, as opening a real Uno's port does.
// Everything the board's UART sends goes to the terminal and to UART_LOG; resets and the like are
// reported on standard error. Exits with 1 and a message when something fails.
#include "serialterminal.h"
#include "unoboard.h"
#include "wallclockpacing.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

// Never more than this much behind the wall clock, so that a stall cannot cut the bootloader's timeout short.
constexpr std::uint64_t maxLagCycles = UnoBoard::clockHz / 20;
// Cycles run between looks at the terminal.
constexpr std::uint64_t sliceCycles = UnoBoard::clockHz / 2000;

class UartLog {
public:
    explicit UartLog(std::string path)
        : path_(std::move(path))
        , file_(std::fopen(path_.c_str(), "wb"))
    {
        if (!file_)
            throw std::runtime_error("Cannot write " + path_ + ": " + std::strerror(errno));
    }
    ~UartLog() { std::fclose(file_); }
    void append(const std::string& bytes)
    {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0)
            throw std::runtime_error("Cannot write " + path_ + ": " + std::strerror(errno));
    }

private:
    std::string path_;
    std::FILE* file_;
};

// One line on standard error, stamped with the board's time.
void report(const UnoBoard& board, const std::string& what)
{
    std::fprintf(
        stderr, "uno_simulator: %.3f s: %s\n", static_cast<double>(board.cycles()) / UnoBoard::clockHz, what.c_str());
}

int simulate(const std::string& image, UnoBoard::Image kind, const std::string& logPath, double timeLimit)
{
    UnoBoard board(image, kind);
    UartLog log(logPath);
    SerialTerminal terminal;

    std::printf("%s\n", terminal.path().c_str());
    if (std::fflush(stdout) != 0)
        throw std::runtime_error(std::string("Cannot write to standard output: ") + std::strerror(errno));
    // Whatever else anything prints goes with the reports, behind the one line callers wait for.
    dup2(STDERR_FILENO, STDOUT_FILENO);

    // From here on a signal ends the loop below; before, it ends the program as usual.
    struct sigaction stop {};
    stop.sa_handler = [](int) { stopSignal = 1; };
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);

    WallClockPacing pacing(UnoBoard::clockHz, sliceCycles, maxLagCycles);
    bool terminalOpen = false;
    while (!stopSignal) {
        if (pacing.elapsedSeconds() >= timeLimit) {
            report(board, "time limit reached");
            break;
        }
        const bool open = terminal.peerOpen();
        if (open != terminalOpen) {
            report(board, open ? "terminal opened" : "terminal closed");
            if (open)
                board.pulseReset();
            terminalOpen = open;
        }
        if (board.pendingInput() < 4096) {
            std::string input;
            terminal.read(input, 4096);
            board.receive(input);
        }

        board.run(pacing.cyclesDue(board.cycles()));

        const std::string output = board.takeOutput();
        if (!output.empty()) {
            log.append(output);
            terminal.write(output);
        }
        for (const std::string& event : board.takeEvents())
            report(board, event);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    UnoBoard::Image kind = UnoBoard::Image::Bootloader;
    if (argc > 1 && std::strcmp(argv[1], "--sketch") == 0) {
        kind = UnoBoard::Image::Sketch;
        --argc;
        ++argv;
    }
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: uno_simulator [--sketch] BOOTLOADER.hex UART_LOG [SECONDS]\n");
        return 2;
    }
    double timeLimit = 300;
    if (argc == 4) {
        char* end = nullptr;
        timeLimit = std::strtod(argv[3], &end);
        if (*end != '\0' || !(timeLimit > 0)) {
            std::fprintf(stderr, "uno_simulator: SECONDS must be a positive number, not %s\n", argv[3]);
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);

    try {
        return simulate(argv[1], kind, argv[2], timeLimit);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "uno_simulator: %s\n", error.what());
        return 1;
    }
}
