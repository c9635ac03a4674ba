#include <avr/io.h>

/* For an Arduino Uno: says on its serial port (115200 baud) that it is ready, then sends back every
 * byte it receives, line endings included. */

#define BOARD_CLOCK 16000000UL
#define BAUD 115200UL

static void send(char c)
{
    while (!(UCSR0A & _BV(UDRE0)))
        ;
    UDR0 = c;
}

int main(void)
{
    UCSR0A = _BV(U2X0);
    UBRR0 = (BOARD_CLOCK + 4 * BAUD) / (8 * BAUD) - 1;
    UCSR0B = _BV(TXEN0) | _BV(RXEN0);

    for (const char* text = "Echo ready\r\n"; *text; ++text)
        send(*text);
    for (;;) {
        while (!(UCSR0A & _BV(RXC0)))
            ;
        send((char)UDR0);
    }
}
