#include <util/delay.h>

#include "led.h"

/* Blinks the LED once a second at whatever clock F_CPU says the fuses chose. */
int main(void)
{
    led_init();
    for (;;) {
        led_toggle();
        _delay_ms(500);
    }
}
