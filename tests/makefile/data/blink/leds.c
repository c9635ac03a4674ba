/*
 * Makes the LED pin an output and leaves DDRB's other bits alone.
 */
#include <avr/io.h>

#include "board.h"

void leds_init(void)
{
    LED_DDR |= _BV(LED_BIT);
}
