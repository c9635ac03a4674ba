#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct avr_t;
struct avr_irq_t;

// An Arduino Uno in simulation: an ATmega328P at 16 MHz and UART 0 reached byte by byte. Time is
// counted in clock cycles from the start, across resets.
class UnoBoard {
public:
    static constexpr std::uint32_t clockHz = 16'000'000;

    // What the flash holds, and so where a reset starts.
    enum class Image {
        Bootloader, // only the bootloader, with the fuses an Uno leaves the factory with: resets start it
        Sketch,     // a sketch from address 0, put there by an in-system programmer: resets start it
    };

    // Throws std::runtime_error when the image cannot be read or does not fit where it belongs.
    explicit UnoBoard(const std::string& imageHex, Image image = Image::Bootloader);
    ~UnoBoard();
    UnoBoard(const UnoBoard&) = delete;
    UnoBoard& operator=(const UnoBoard&) = delete;

    // Lets `cycles` clock cycles pass. Throws std::runtime_error when the core crashes.
    void run(std::uint64_t cycles);
    std::uint64_t cycles() const { return cycles_; }

    // The reset pin pulled low and let go, as a real Uno's DTR line does through a capacitor.
    void pulseReset();

    // Bytes for UART 0's receiver, handed over no faster than the firmware takes them.
    void receive(std::string_view bytes);
    std::size_t pendingInput() const { return input_.size(); }

    // What UART 0 sent since the last call.
    std::string takeOutput();

    // What happened to the core since the last call, one line each ("watchdog reset" and the like).
    std::vector<std::string> takeEvents();

    // The simulated chip, for wiring parts to its pins.
    avr_t* core() const { return avr_; }

private:
    static void onOutput(avr_irq_t* irq, std::uint32_t value, void* board);
    static void onReceiverReady(avr_irq_t* irq, std::uint32_t value, void* board);
    static void onReceiverFull(avr_irq_t* irq, std::uint32_t value, void* board);
    static void onCoreReset(avr_t* avr);
    void loadImage(const std::string& path);
    void feedReceiver();
    void noteReset(const char* cause);

    Image image_;
    avr_t* avr_ = nullptr;
    avr_irq_t* uartInput_ = nullptr;
    void (*coreReset_)(avr_t*) = nullptr; // the core's own reset hook, which ours calls first
    bool resetSeen_ = false;              // the core went through a reset in the last step
    std::uint64_t cycles_ = 0;
    bool halted_ = false;        // the firmware stopped itself; only a reset wakes it
    bool receiverReady_ = false; // the UART's receive buffer has room
    std::deque<char> input_;
    std::string output_;
    std::vector<std::string> events_;
};
