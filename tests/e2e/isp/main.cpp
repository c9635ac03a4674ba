// isp_simulator: an Arduino Uno running the ArduinoISP sketch, wired to a model of a target chip's
// serial programming interface, for tests that read and write chips with avrdude -c stk500v1.
//
//   isp_simulator SKETCH.hex [--target CHIP|none] [--low BYTE] [--high BYTE] [--ext BYTE] [--lock BYTE]
//                 [--crystal HZ] [--idle-miso BYTE] [--dump FILE] [--seconds SECONDS]
//
// The target is an ATtiny13A, ATtiny85 (the default) or ATmega328P with its factory fuses and an
// open lock byte unless told otherwise, running on whatever its fuses select; --crystal puts a
// crystal of that frequency on its clock pins. "--target none" leaves the programmer's wires open,
// where MISO reads as --idle-miso (default 0).
//
// The Uno starts once, as a real ArduinoISP does with a capacitor on its RESET, which keeps it from
// resetting when a program opens its port. Once the sketch has set itself up, the path of the
// board's serial terminal is the first line on standard output. The simulation then runs paced to
// the wall clock until SIGTERM or SIGINT, until standard input closes, or until SECONDS (default 300)
// have passed. The line "dump" on standard input writes the target's memories to the --dump file
// (see memorydump.h) and answers "dumped" on standard output; the end writes them too. What the
// target does goes to standard error. Exits with 1 and a message when something fails, 2 on wrong
// arguments.
#include "commandinput.h"
#include "memorydump.h"
#include "serialprogramming.h"
#include "serialterminal.h"
#include "simulatoroptions.h"
#include "targetmemories.h"
#include "targetwiring.h"
#include "unoboard.h"
#include "wallclockpacing.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

// Never more than this much behind the wall clock, so that a stall cannot cut the sketch's waits short.
constexpr std::uint64_t maxLagCycles = UnoBoard::clockHz / 20;
// Cycles run between looks at the terminal.
constexpr std::uint64_t sliceCycles = UnoBoard::clockHz / 2000;
// The sketch's setup flashes its three lamps for about half a second before it reads the port.
constexpr std::uint64_t setupCycles = UnoBoard::clockHz;

// One line on standard error, stamped with the board's time.
void report(const UnoBoard& board, const std::string& what)
{
    std::fprintf(
        stderr, "isp_simulator: %.3f s: %s\n", static_cast<double>(board.cycles()) / UnoBoard::clockHz, what.c_str());
}

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    if (std::fflush(stdout) != 0)
        throw std::runtime_error(std::string("Cannot write to standard output: ") + std::strerror(errno));
}

class Rig {
public:
    explicit Rig(const SimulatorOptions& options)
        : options_(options)
        , board_(options.sketchHex, UnoBoard::Image::Sketch)
    {
        if (options.target) {
            memories_.emplace(*options.target, options.fuses, options.lock);
            target_.emplace(*memories_, options.crystalHz);
        }
        wiring_.emplace(board_, target_ ? &*target_ : nullptr, options.idleMiso);
    }

    int run()
    {
        SerialTerminal terminal;
        CommandInput commands;
        WallClockPacing pacing(UnoBoard::clockHz, sliceCycles, maxLagCycles);
        bool announced = false;
        bool terminalOpen = false;
        while (!stopSignal && !commands.closed()) {
            if (pacing.elapsedSeconds() >= options_.timeLimit) {
                report(board_, "time limit reached");
                break;
            }
            if (!announced && board_.cycles() >= setupCycles) {
                say(terminal.path());
                announced = true;
            }
            for (const std::string& command : commands.takeLines())
                obey(command);
            const bool open = terminal.peerOpen();
            if (open != terminalOpen) {
                report(board_, open ? "terminal opened" : "terminal closed");
                terminalOpen = open;
            }
            if (board_.pendingInput() < 4096) {
                std::string input;
                terminal.read(input, 4096);
                board_.receive(input);
            }

            board_.run(pacing.cyclesDue(board_.cycles()));
            wiring_->sampleReset();

            terminal.write(board_.takeOutput());
            for (const std::string& event : board_.takeEvents())
                report(board_, "programmer: " + event);
            if (target_)
                for (const std::string& event : target_->takeEvents())
                    report(board_, "target: " + event);
        }
        dump();
        return 0;
    }

private:
    void obey(const std::string& command)
    {
        if (command != "dump") {
            say("unknown command: " + command);
            return;
        }
        try {
            dump();
            say("dumped");
        } catch (const std::exception& error) {
            say(std::string("dump failed: ") + error.what());
        }
    }

    void dump() const
    {
        if (!options_.dumpPath.empty())
            writeMemoryDump(memories_ ? &*memories_ : nullptr, options_.dumpPath);
    }

    const SimulatorOptions& options_;
    UnoBoard board_;
    std::optional<TargetMemories> memories_;
    std::optional<SerialProgramming> target_;
    std::optional<TargetWiring> wiring_;
};

} // namespace

int main(int argc, char* argv[])
{
    SimulatorOptions options;
    try {
        options = parseSimulatorOptions(argc, argv);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "isp_simulator: %s\n%s", error.what(), simulatorUsage);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);

    try {
        Rig rig(options);
        // From here on a signal ends the simulation's loop; before, it ends the program as usual.
        struct sigaction stop {};
        stop.sa_handler = [](int) { stopSignal = 1; };
        sigaction(SIGTERM, &stop, nullptr);
        sigaction(SIGINT, &stop, nullptr);
        return rig.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "isp_simulator: %s\n", error.what());
        return 1;
    }
}
