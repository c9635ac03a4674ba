#include "unoboard.h"

#include <simavr/avr_uart.h>
#include <simavr/sim_avr.h>
#include <simavr/sim_hex.h>
#include <simavr/sim_io.h>
#include <simavr/sim_irq.h>
#include <simavr/sim_regbit.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// An Uno's fuses: full-swing crystal; 512-byte boot section with BOOTRST programmed; brown-out at 2.7 V.
// A sketch written by an in-system programmer runs from address 0, with BOOTRST unprogrammed.
constexpr std::uint8_t lowFuse = 0xFF;
constexpr std::uint8_t bootloaderHighFuse = 0xDE;
constexpr std::uint8_t sketchHighFuse = 0xDF;
constexpr std::uint8_t extendedFuse = 0xFD;

// Where a reset starts: the boot section when BOOTRST (bit 0) is programmed; BOOTSZ1:0 (bits 2:1)
// give its size, from 2048 words (00) down to 256 words (11).
std::uint32_t resetAddress(std::uint8_t highFuse, std::uint32_t flashBytes)
{
    if (highFuse & 0x01)
        return 0;
    const unsigned bootSize = (highFuse >> 1) & 0x03;
    return flashBytes - (512u << (3 - bootSize));
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

void logToStandardError(avr_t* avr, int level, const char* format, va_list arguments)
{
    if (!avr || level <= avr->log)
        std::vfprintf(stderr, format, arguments);
}

// The library's reset hook carries no pointer of ours: boards are found by their core.
std::unordered_map<const avr_t*, UnoBoard*>& boardsByCore()
{
    static std::unordered_map<const avr_t*, UnoBoard*> boards;
    return boards;
}

} // namespace

UnoBoard::UnoBoard(const std::string& imageHex, Image image)
    : image_(image)
{
    // The library's own messages would otherwise go to standard output, which carries the terminal's path.
    avr_global_logger_set(logToStandardError);
    avr_ = avr_make_mcu_by_name("atmega328p");
    if (!avr_)
        throw std::runtime_error("libsimavr knows no atmega328p");
    avr_init(avr_);
    avr_->frequency = clockHz;
    avr_->fuse[AVR_FUSE_LOW] = lowFuse;
    const std::uint8_t highFuse = image == Image::Bootloader ? bootloaderHighFuse : sketchHighFuse;
    avr_->fuse[AVR_FUSE_HIGH] = highFuse;
    avr_->fuse[AVR_FUSE_EXT] = extendedFuse;
    avr_->reset_pc = resetAddress(highFuse, avr_->flashend + 1);
    avr_->pc = avr_->reset_pc;
    // Our loop keeps the simulation to the wall clock; the library's sleeping would only get in the way.
    avr_->sleep = [](avr_t*, avr_cycle_count_t) {};
    coreReset_ = avr_->reset;
    avr_->reset = onCoreReset;
    boardsByCore()[avr_] = this;
    try {
        loadImage(imageHex);
    } catch (...) {
        boardsByCore().erase(avr_);
        avr_terminate(avr_);
        throw;
    }

    // Neither echo the UART on the console nor slow down firmware that polls it.
    std::uint32_t flags = 0;
    avr_ioctl(avr_, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~(AVR_UART_FLAG_STDIO | AVR_UART_FLAG_POLL_SLEEP);
    avr_ioctl(avr_, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);

    uartInput_ = avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
    avr_irq_register_notify(avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT), onOutput, this);
    avr_irq_register_notify(avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XON), onReceiverReady, this);
    avr_irq_register_notify(avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XOFF), onReceiverFull, this);
}

UnoBoard::~UnoBoard()
{
    boardsByCore().erase(avr_);
    avr_terminate(avr_);
}

void UnoBoard::loadImage(const std::string& path)
{
    const std::string name = image_ == Image::Bootloader ? "bootloader" : "sketch";
    // The library's reader spins forever on a directory: only a readable regular file goes to it.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || access(path.c_str(), R_OK) != 0)
        throw std::runtime_error("Cannot read the " + name + " " + path + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        throw std::runtime_error("The " + name + " " + path + " is no file");
    // read_ihex_file() refuses a file in several pieces, as optiboot's code and version word are.
    ihex_chunk_p chunks = nullptr;
    const int count = read_ihex_chunks(path.c_str(), &chunks);
    if (count <= 0)
        throw std::runtime_error("The " + name + " " + path + " is no Intel HEX file");
    const std::uint32_t flashBytes = avr_->flashend + 1;
    std::string error;
    for (int i = 0; i < count && error.empty(); ++i) {
        const ihex_chunk_t& chunk = chunks[i];
        if (chunk.baseaddr < avr_->reset_pc || chunk.baseaddr > flashBytes || chunk.size > flashBytes - chunk.baseaddr)
            error = "The " + name + " " + path + " holds bytes from " + hex(chunk.baseaddr) + " to "
                    + hex(chunk.baseaddr + chunk.size - 1) + ", outside "
                    + (image_ == Image::Bootloader ? "the boot section " : "the flash ") + hex(avr_->reset_pc) + " to "
                    + hex(flashBytes - 1);
        else
            avr_loadcode(avr_, chunk.data, chunk.size, chunk.baseaddr);
    }
    free_ihex_chunks(chunks);
    if (!error.empty())
        throw std::runtime_error(error);
}

void UnoBoard::run(std::uint64_t cycles)
{
    const std::uint64_t end = cycles_ + cycles;
    while (cycles_ < end) {
        if (halted_) {
            cycles_ = end;
            break;
        }
        const avr_cycle_count_t before = avr_->cycle;
        const int state = avr_run(avr_);
        if (state == cpu_Crashed || state == cpu_Stopped)
            throw std::runtime_error("The simulated ATmega328P crashed at " + hex(avr_->pc));
        // Newer versions of the library start the core's count again at a reset.
        cycles_ += avr_->cycle >= before ? avr_->cycle - before : avr_->cycle;
        if (resetSeen_)
            noteReset(avr_regbit_get(avr_, avr_->reset_flags.wdrf) ? "watchdog reset" : "reset");
        if (state == cpu_Done) {
            halted_ = true;
            events_.push_back("firmware stopped at " + hex(avr_->pc));
        }
    }
}

void UnoBoard::pulseReset()
{
    avr_reset(avr_);
    avr_regbit_set(avr_, avr_->reset_flags.extrf);
    noteReset("external reset");
}

void UnoBoard::noteReset(const char* cause)
{
    resetSeen_ = false;
    halted_ = false;
    // The reset emptied the receiver and switched it off; what was on its way is lost, as on the wire.
    receiverReady_ = false;
    input_.clear();
    events_.emplace_back(cause);
}

void UnoBoard::receive(std::string_view bytes)
{
    input_.insert(input_.end(), bytes.begin(), bytes.end());
    feedReceiver();
}

void UnoBoard::feedReceiver()
{
    while (receiverReady_ && !input_.empty()) {
        const auto byte = static_cast<std::uint8_t>(input_.front());
        input_.pop_front();
        avr_raise_irq(uartInput_, byte); // may report the receiver full, which ends the loop
    }
}

std::string UnoBoard::takeOutput()
{
    return std::exchange(output_, {});
}

std::vector<std::string> UnoBoard::takeEvents()
{
    return std::exchange(events_, {});
}

void UnoBoard::onOutput(avr_irq_t*, std::uint32_t value, void* board)
{
    static_cast<UnoBoard*>(board)->output_.push_back(static_cast<char>(value));
}

void UnoBoard::onCoreReset(avr_t* avr)
{
    UnoBoard* board = boardsByCore().at(avr);
    if (board->coreReset_)
        board->coreReset_(avr);
    board->resetSeen_ = true;
}

void UnoBoard::onReceiverReady(avr_irq_t*, std::uint32_t value, void* board)
{
    auto* self = static_cast<UnoBoard*>(board);
    if (value) {
        self->receiverReady_ = true;
        self->feedReceiver();
    }
}

void UnoBoard::onReceiverFull(avr_irq_t*, std::uint32_t value, void* board)
{
    if (value)
        static_cast<UnoBoard*>(board)->receiverReady_ = false;
}
