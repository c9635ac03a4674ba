#include "serialterminal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

} // namespace

SerialTerminal::SerialTerminal()
{
    controller_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ < 0)
        fail("Cannot open a pseudo terminal");
    char name[256];
    if (fcntl(controller_, F_SETFL, O_NONBLOCK) != 0 || fcntl(controller_, F_SETFD, FD_CLOEXEC) != 0
        || grantpt(controller_) != 0 || unlockpt(controller_) != 0 || ptsname_r(controller_, name, sizeof name) != 0) {
        const int error = errno;
        close(controller_);
        errno = error;
        fail("Cannot set up a pseudo terminal");
    }
    path_ = name;

    // Raw mode, kept by the terminal while we hold our end: otherwise its line discipline would echo
    // the board's output back into the board and turn carriage returns into line feeds before the
    // program opening it has set its own modes.
    const int far = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios modes{};
    bool raw = far >= 0 && tcgetattr(far, &modes) == 0;
    if (raw) {
        cfmakeraw(&modes);
        raw = tcsetattr(far, TCSANOW, &modes) == 0;
    }
    const int error = errno;
    if (far >= 0)
        close(far);
    if (!raw) {
        close(controller_);
        errno = error;
        fail("Cannot set " + path_ + " to raw mode");
    }
}

SerialTerminal::~SerialTerminal()
{
    close(controller_);
}

bool SerialTerminal::peerOpen() const
{
    // Our end reports a hang-up exactly while no program holds the far end open.
    pollfd watch{controller_, POLLIN, 0};
    return poll(&watch, 1, 0) >= 0 && !(watch.revents & POLLHUP);
}

void SerialTerminal::read(std::string& into, std::size_t limit)
{
    char buffer[512];
    while (limit > 0) {
        const ssize_t got = ::read(controller_, buffer, std::min(limit, sizeof buffer));
        if (got <= 0)
            return; // nothing waiting (EAGAIN), or nobody holds the far end open (EIO)
        into.append(buffer, static_cast<std::size_t>(got));
        limit -= static_cast<std::size_t>(got);
    }
}

void SerialTerminal::write(std::string_view bytes)
{
    if (bytes.empty() || !peerOpen())
        return;
    // A short or refused write loses the rest, as a full receive buffer on a real wire would.
    [[maybe_unused]] const ssize_t written = ::write(controller_, bytes.data(), bytes.size());
}
