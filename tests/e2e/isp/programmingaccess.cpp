/*
 * Works out the chip's clock from the fuses in effect and uses it to decide whether a programmer
 * can reach the chip. Fuses that take serial programming or RESET away are checked first, then a
 * missing clock, then the SCK limit; the first obstacle found is the one returned.
 */
#include "programmingaccess.h"

#include <cstdio>

double systemClockHz(const TargetCircuit& circuit)
{
    const TargetChip& chip = circuit.chip;
    const FuseField cksel = chip.cksel;
    unsigned value = circuit.fusesInEffect[cksel.byte] & cksel.mask;
    // Moves the field down to bit 0 to index the table: with mask 0x0C, a masked value of 0x08
    // becomes 2. The mask must have a bit set, or the loop would not end.
    for (std::uint8_t mask = cksel.mask; !(mask & 1); mask >>= 1)
        value >>= 1;
    const std::int64_t source = chip.clockOfCksel[value];
    double hz = 0;
    if (source == externalClock)
        hz = circuit.crystalHz;
    else if (source != reservedClock)
        hz = static_cast<double>(source);
    // With CKDIV8 programmed, an 8 MHz source gives 1 MHz.
    return chip.programmed(circuit.fusesInEffect, chip.ckdiv8) ? hz / 8 : hz;
}

std::string whyNoSerialProgramming(const TargetCircuit& circuit, double sckHz)
{
    const TargetChip& chip = circuit.chip;
    const TargetFuses& fuses = circuit.fusesInEffect;
    if (!chip.programmed(fuses, chip.spien))
        return "SPIEN is unprogrammed: serial programming is off";
    if (chip.programmed(fuses, chip.rstdisbl))
        return "RSTDISBL is programmed: RESET is an I/O pin and does not reset the chip";
    if (chip.programmed(fuses, chip.dwen))
        return "DWEN is programmed: RESET carries debugWIRE";
    const double clockHz = systemClockHz(circuit);
    if (clockHz <= 0)
        return "the chip has no clock: its CKSEL fuses select a crystal or clock on its pins, and none is there";
    // SCK high and low must each last more than 2 clock cycles below 12 MHz, and more than 3 above.
    const double fastestSck = clockHz / (clockHz < 12e6 ? 4 : 6);
    // At 1 MHz the limit is 250 kHz, and exactly 250 kHz is already refused.
    if (sckHz >= fastestSck) {
        char text[160];
        std::snprintf(text,
                      sizeof text,
                      "SCK at %.0f Hz is too fast for the chip's %.0f Hz clock (below %.0f Hz needed)",
                      sckHz,
                      clockHz,
                      fastestSck);
        return text;
    }
    return {};
}
