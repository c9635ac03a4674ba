#include <avr/io.h>

; void spin(uint8_t count): a busy wait of count loop passes.
        .global spin
spin:
        dec r24
        brne spin
        ret
