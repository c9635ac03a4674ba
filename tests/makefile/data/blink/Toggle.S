; void toggle_led(void), through the preprocessor for the register names.
#include <avr/io.h>

    .global toggle_led
toggle_led:
    sbi _SFR_IO_ADDR(PINB), 5
    ret
