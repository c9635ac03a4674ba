#include <avr/io.h>

#include "led.h"

void led_init(void)
{
    DDRB |= _BV(DDB0);
}

void led_toggle(void)
{
    PINB = _BV(PINB0);   /* writing a one to PINx toggles the pin */
}
