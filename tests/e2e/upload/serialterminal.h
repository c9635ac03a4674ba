#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The simulated board's USB serial port: a pseudo terminal whose far end programs such as avrdude
// open by its path. The near end is never held open by us, so whether some program has the far
// end open can be seen at any time; that is what stands in for the DTR line of a real board.
class SerialTerminal {
public:
    // Throws std::runtime_error when the system gives no pseudo terminal.
    SerialTerminal();
    ~SerialTerminal();
    SerialTerminal(const SerialTerminal&) = delete;
    SerialTerminal& operator=(const SerialTerminal&) = delete;

    // The path a program opens, e.g. /dev/pts/7.
    const std::string& path() const { return path_; }

    // True while at least one program holds the terminal open.
    bool peerOpen() const;

    // Appends what the program wrote, at most `limit` bytes; never waits.
    void read(std::string& into, std::size_t limit);

    // Passes bytes to the program. Like a wire with nobody listening, bytes are lost while no program
    // holds the terminal open or while its input buffer is full.
    void write(std::string_view bytes);

private:
    int controller_ = -1;
    std::string path_;
};
