/*
 * Puts the LED on bit 5 of port B for leds_init.
 */
#ifndef BOARD_H
#define BOARD_H

#define LED_DDR DDRB
#define LED_BIT 5

void leds_init(void);

#endif
