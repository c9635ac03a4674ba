#include <avr/io.h>
#include <stdint.h>

/* For an Arduino Uno: says on its serial port (115200 baud) that it started and why, then ticks.
 * Like an Arduino sketch it leaves the watchdog alone, so a bootloader that hands over with the
 * watchdog running shows as one start banner after another. */

#define BOARD_CLOCK 16000000UL   /* the Uno's crystal; the makefile's F_CPU is the template's default */
#define BAUD 115200UL

static void send(char c)
{
    while (!(UCSR0A & _BV(UDRE0)))
        ;
    UDR0 = c;
}

static void say(const char* text)
{
    while (*text)
        send(*text++);
}

static void sayHex(uint8_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    send(digits[value >> 4]);
    send(digits[value & 0x0F]);
}

static void sayNumber(uint16_t value)
{
    char text[6];
    uint8_t length = 0;
    do {
        text[length++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    while (length)
        send(text[--length]);
}

/* Timer 1 counts at BOARD_CLOCK / 1024; waits the given number of milliseconds. */
static void pause(uint16_t milliseconds)
{
    const uint16_t ticks = (uint16_t)(BOARD_CLOCK / 1024 * milliseconds / 1000);
    TCCR1A = 0;
    TCCR1B = _BV(CS12) | _BV(CS10);
    TCNT1 = 0;
    while (TCNT1 < ticks)
        ;
}

int main(void)
{
    const uint8_t resetCause = MCUSR;
    MCUSR = 0;

    UCSR0A = _BV(U2X0);
    UBRR0 = (BOARD_CLOCK + 4 * BAUD) / (8 * BAUD) - 1;   /* rounded, as the Arduino core does */
    UCSR0B = _BV(TXEN0);

    say("Ticker started, MCUSR=0x");
    sayHex(resetCause);
    say("\r\n");
    for (uint16_t tick = 1;; ++tick) {
        pause(250);
        say("tick ");
        sayNumber(tick);
        say("\r\n");
    }
}
