#include <avr/io.h>
#include <avr/eeprom.h>

/* Counts in EEPROM how often the chip started, then blinks PB0. */
uint8_t starts EEMEM = 0;

extern void spin(uint8_t count);

int main(void)
{
    eeprom_write_byte(&starts, eeprom_read_byte(&starts) + 1);
    DDRB |= _BV(DDB0);
    for (;;) {
        PORTB ^= _BV(PORTB0);
        spin(200);
    }
}
