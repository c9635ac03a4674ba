; uint8_t add_one(uint8_t value): the argument and the result travel in r24.
    .global add_one
add_one:
    inc r24
    ret
