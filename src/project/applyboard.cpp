#include "project/applyboard.h"

#include "ini/messagetext.h"
#include "project/boards.h"
#include "project/choices.h"
#include "project/processorchoice.h"
#include "project/project.h"

#include <algorithm>
#include <stdexcept>

namespace kestrane {

namespace {

// A port that names a serial device rather than USB or one of the fixed entries from the time of
// printer-port cables and Windows' COM1 to COM4.
bool isSerialDevice(const std::string& port)
{
    return !port.empty() && std::find(PortChoices.begin(), PortChoices.end(), port) == PortChoices.end();
}

} // namespace

void applyBoard(Project& project, const Board& board, const std::vector<std::string>& processors,
                const std::string& serialPort)
{
    int processor = -1;
    if (!board.processor.empty()) {
        processor = processorPosition(processors, board.processor);
        if (processor < 0)
            throw std::runtime_error("The board " + quotedValue(board.name) + " needs the processor " + board.processor
                                     + ", which has no description in the processor list.");
    }

    if (processor >= 0) {
        project.microBox = processor;
        project.microName = processors[static_cast<std::size_t>(processor)];
        project.cpuFrequency = board.cpuFrequency;
        project.avrdude.fuses = board.fuses.value_or(FuseBytes{255, 255, 255, 255, 255});
        project.avrdude.writeFuses.fill(false);
    }
    // The baud rate and bit clock belong to the programmer: a board that names one gives them, or
    // avrdude's defaults, so that none stays behind from the programmer before.
    if (!board.programmer.empty())
        project.avrdude.programmer = board.programmer;
    if (!board.programmer.empty() || !board.baud.empty())
        project.avrdude.baud = board.baud;
    if (!board.programmer.empty() || !board.bitClock.empty())
        project.avrdude.bitClock = board.bitClock;
    switch (board.portKind) {
    case BoardPort::Unstated:
        break;
    case BoardPort::Usb:
        project.avrdude.port = "usb";
        break;
    case BoardPort::Serial:
        if (!serialPort.empty())
            project.avrdude.port = serialPort;
        else if (!isSerialDevice(project.avrdude.port))
            project.avrdude.port = board.port;
        break;
    }
}

} // namespace kestrane
