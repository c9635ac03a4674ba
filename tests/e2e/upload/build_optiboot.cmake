# Builds Debian's optiboot source for an Arduino Uno (ATmega328P, 16 MHz, 115200 baud) and checks that
# the image lies within the 512-byte boot section at 0x7E00 (the prebuilt optiboot_atmega328.hex does
# not: its last bytes lie past the end of flash, where the code that stops the watchdog should be).
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DAVR_GCC=... -DAVR_OBJCOPY=... -DOUTPUT=... -P build_optiboot.cmake
file(MAKE_DIRECTORY ${WORK_DIR})
foreach(name optiboot.c boot.h pin_defs.h stk500.h)
  file(COPY_FILE ${SOURCE_DIR}/${name} ${WORK_DIR}/${name} ONLY_IF_DIFFERENT)
endforeach()

# The flags of optiboot's own makefile for its atmega328 target, without the LED flashes at start.
# Without those flashes a helper stays unused; its warning says nothing about the bootloader.
execute_process(
  COMMAND ${AVR_GCC} -g -Wall -Wno-unused-function -Os -fno-inline-small-functions -fno-split-wide-types
          -mshort-calls -mmcu=atmega328p -DF_CPU=16000000L -DBAUD_RATE=115200 -DLED_START_FLASHES=0
          -Wl,--section-start=.text=0x7e00 -Wl,--section-start=.version=0x7ffe
          -Wl,--relax -Wl,--gc-sections -nostartfiles -nostdlib
          -o optiboot_atmega328.elf optiboot.c
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Compiling optiboot failed")
endif()
execute_process(
  COMMAND ${AVR_OBJCOPY} -j .text -j .data -j .version --set-section-flags .version=alloc,load
          -O ihex optiboot_atmega328.elf ${OUTPUT}.new
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Converting optiboot to Intel HEX failed")
endif()

# Every data record must lie in the boot section; the code ends before the version word at 0x7FFE.
file(STRINGS ${OUTPUT}.new records REGEX "^:" NO_HEX_CONVERSION)
set(code_bytes 0)
foreach(record IN LISTS records)
  string(SUBSTRING ${record} 1 2 count)
  string(SUBSTRING ${record} 3 4 address)
  string(SUBSTRING ${record} 7 2 type)
  if(type STREQUAL "00")
    math(EXPR first "0x${address}")
    math(EXPR last "0x${address} + 0x${count} - 1")
    if(first LESS 0x7E00 OR last GREATER 0x7FFF)
      message(FATAL_ERROR "optiboot has bytes at ${first} to ${last}, outside the boot section 0x7E00 to 0x7FFF")
    endif()
    if(first LESS 0x7FFE)
      math(EXPR code_bytes "${code_bytes} + 0x${count}")
    endif()
  elseif(type STREQUAL "02" OR type STREQUAL "04")
    message(FATAL_ERROR "optiboot's HEX file moves its base address; expected 16-bit addresses only")
  endif()
endforeach()
if(code_bytes GREATER 510 OR code_bytes LESS 400)
  message(FATAL_ERROR "optiboot is ${code_bytes} bytes; about 496 expected, at most 510")
endif()
message(STATUS "optiboot for the simulated Uno: ${code_bytes} bytes from 0x7E00")
file(RENAME ${OUTPUT}.new ${OUTPUT})
