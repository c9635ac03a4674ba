/*
 * Connects the simulated Uno's SPI and port B to the target model through simavr's interrupt
 * request callbacks. Each byte the Uno sends is exchanged with the target, and the reply is raised
 * on the SPI input. Changes to pin 10's direction or output level become RESET changes. All calls
 * into the target carry a time derived from the board's cycle count, so both sides share one
 * clock.
 */
#include "targetwiring.h"

#include "serialprogramming.h"
#include "unoboard.h"

#include <simavr/avr_ioport.h>
#include <simavr/avr_spi.h>
#include <simavr/sim_avr.h>
#include <simavr/sim_io.h>
#include <simavr/sim_irq.h>

#include <stdexcept>

namespace {

// The ATmega328P's registers in data space, and pin 10's bit in port B.
constexpr std::uint16_t ddrB = 0x24;
constexpr std::uint16_t portB = 0x25;
constexpr std::uint16_t spcr = 0x4C;
constexpr std::uint16_t spsr = 0x4D;
constexpr std::uint8_t resetPin = 1u << 2;

// The library names the ATmega328P's only SPI 0, where other parts' have '0' and up.
avr_irq_t* spiIrq(avr_t* avr, std::uint32_t irq)
{
    // The lookup returns null for a name the library does not know, so the second spelling is
    // tried before giving up.
    avr_irq_t* found = avr_io_getirq(avr, AVR_IOCTL_SPI_GETIRQ(0), irq);
    if (!found)
        found = avr_io_getirq(avr, AVR_IOCTL_SPI_GETIRQ('0'), irq);
    if (!found)
        throw std::runtime_error("libsimavr gives the ATmega328P no SPI");
    return found;
}

} // namespace

TargetWiring::TargetWiring(UnoBoard& board, SerialProgramming* target, std::uint8_t idleMiso)
    : board_(board)
    , target_(target)
    , idleMiso_(idleMiso)
{
    avr_t* avr = board.core();
    // Fetched before the callbacks are registered, because onSpiByte raises it. The callbacks hold
    // `this`, so the object must stay at its address while the core can still call them.
    misoInput_ = spiIrq(avr, SPI_IRQ_INPUT);
    avr_irq_register_notify(spiIrq(avr, SPI_IRQ_OUTPUT), onSpiByte, this);
    avr_irq_register_notify(
        avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('B'), IOPORT_IRQ_DIRECTION_ALL), onDirection, this);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('B'), IOPORT_IRQ_REG_PORT), onPort, this);
    sampleReset();
}

void TargetWiring::sampleReset()
{
    const avr_t* avr = board_.core();
    resetLevel(avr->data[ddrB], avr->data[portB]);
}

// The Uno has sent a byte; the target's answer must be in place before the firmware reads it.
void TargetWiring::onSpiByte(avr_irq_t*, std::uint32_t value, void* wiring)
{
    auto* self = static_cast<TargetWiring*>(wiring);
    // Brings RESET up to date first, so that the target judges this byte by the pin's present
    // state.
    self->sampleReset();
    std::uint8_t miso = self->idleMiso_;
    if (self->target_)
        miso = self->target_->exchange(static_cast<std::uint8_t>(value), self->now(), self->sckHz()).value_or(miso);
    avr_raise_irq(self->misoInput_, miso);
}

// Told before the register takes the new value.
void TargetWiring::onDirection(avr_irq_t*, std::uint32_t value, void* wiring)
{
    auto* self = static_cast<TargetWiring*>(wiring);
    self->resetLevel(static_cast<std::uint8_t>(value), self->board_.core()->data[portB]);
}

// Mirror of onDirection: the new port value comes from the argument, the direction from the
// register.
void TargetWiring::onPort(avr_irq_t*, std::uint32_t value, void* wiring)
{
    auto* self = static_cast<TargetWiring*>(wiring);
    self->resetLevel(self->board_.core()->data[ddrB], static_cast<std::uint8_t>(value));
}

void TargetWiring::resetLevel(std::uint8_t direction, std::uint8_t port)
{
    // Needs both conditions: direction 0x04 with port 0x00 pulls RESET low, while direction 0x00
    // leaves it to the pull-up whatever the port holds. The same level may be passed many times in
    // a row.
    if (target_)
        target_->resetChanged((direction & resetPin) && !(port & resetPin), now());
}

double TargetWiring::now() const
{
    return static_cast<double>(board_.cycles()) / UnoBoard::clockHz;
}

double TargetWiring::sckHz() const
{
    // Indexed by the two clock rate bits of SPCR. The double speed bit in SPSR halves the divider:
    // at 16 MHz, index 3 gives 125,000 Hz, or 250,000 Hz with that bit set.
    static constexpr int dividers[] = {4, 16, 64, 128};
    const avr_t* avr = board_.core();
    int divider = dividers[avr->data[spcr] & 0x03];
    if (avr->data[spsr] & 0x01)
        divider /= 2;
    return static_cast<double>(UnoBoard::clockHz) / divider;
}
