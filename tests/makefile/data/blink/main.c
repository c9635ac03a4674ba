// A small firmware: C in two files, assembler in a lowercase .s and a capital .S file.
#include <avr/eeprom.h>
#include <stdint.h>

#include "board.h"

uint8_t EEMEM start_count = 0x5a;

extern uint8_t add_one(uint8_t value);
extern void toggle_led(void);

int main(void)
{
    leds_init();
    uint8_t count = eeprom_read_byte(&start_count);
    for (;;) {
        count = add_one(count);
        if (count == 0)
            toggle_led();
    }
}
