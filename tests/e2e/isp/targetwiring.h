#pragma once

#include <cstdint>

class SerialProgramming;
class UnoBoard;
struct avr_irq_t;

// The ArduinoISP wiring between the simulated Uno and the target: the Uno's SPI (MOSI, MISO, SCK)
// to the target's, and its digital pin 10 (PB2) to the target's RESET, which a resistor pulls up.
// RESET is low only while pin 10 is an output driven low. Without a target, or while the target
// drives nothing, MISO reads as `idleMiso`.
class TargetWiring {
public:
    TargetWiring(UnoBoard& board, SerialProgramming* target, std::uint8_t idleMiso);
    TargetWiring(const TargetWiring&) = delete;
    TargetWiring& operator=(const TargetWiring&) = delete;

    // Looks at pin 10 again. The port tells of a change only when a register's value differs from the
    // last one it told (a reset of the Uno clears the registers untold), so the loop calls this after
    // each slice as well.
    void sampleReset();

private:
    static void onSpiByte(avr_irq_t* irq, std::uint32_t value, void* wiring);
    static void onDirection(avr_irq_t* irq, std::uint32_t value, void* wiring);
    static void onPort(avr_irq_t* irq, std::uint32_t value, void* wiring);
    void resetLevel(std::uint8_t direction, std::uint8_t port);
    double now() const;
    double sckHz() const;

    UnoBoard& board_;
    SerialProgramming* target_;
    std::uint8_t idleMiso_;
    avr_irq_t* misoInput_ = nullptr;
};
