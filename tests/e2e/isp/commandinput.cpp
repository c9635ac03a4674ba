/*
 * Switches standard input to non-blocking for the object's lifetime and cuts what arrives into
 * lines, so a polling loop can ask for commands without stalling.
 */
#include "commandinput.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

CommandInput::CommandInput()
    : originalFlags_(fcntl(STDIN_FILENO, F_GETFL))
{
    if (originalFlags_ < 0 || fcntl(STDIN_FILENO, F_SETFL, originalFlags_ | O_NONBLOCK) != 0)
        closed_ = true;
}

CommandInput::~CommandInput()
{
    if (originalFlags_ >= 0)
        fcntl(STDIN_FILENO, F_SETFL, originalFlags_);
}

std::vector<std::string> CommandInput::takeLines()
{
    char buffer[256];
    while (!closed_) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        // A read of 0 is end of input; EAGAIN or EINTR only ends this round, and the next call
        // reads on.
        if (got > 0)
            pending_.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            closed_ = true;
        else
            break;
    }
    std::vector<std::string> lines;
    std::size_t end = 0;
    // Text after the last newline stays in pending_ until its newline arrives.
    while ((end = pending_.find('\n')) != std::string::npos) {
        lines.push_back(pending_.substr(0, end));
        pending_.erase(0, end + 1);
    }
    return lines;
}
