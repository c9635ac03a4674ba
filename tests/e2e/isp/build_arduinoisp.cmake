# Builds the ArduinoISP sketch for an Arduino Uno (ATmega328P, 16 MHz) as the Arduino IDE would:
# the sketch with the prototypes the IDE adds, Debian's Arduino core and its SPI library.
#   cmake -DSKETCH=ArduinoISP.ino -DCORE_DIR=.../hardware/arduino/avr -DWORK_DIR=... -DAVR_GCC=...
#         -DAVR_GXX=... -DAVR_AR=... -DAVR_OBJCOPY=... -DOUTPUT=ArduinoISP.hex -P build_arduinoisp.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# The IDE declares every function the sketch defines before the first definition, since a sketch
# may call a function it defines further down. A definition starts a line: a return type, a name,
# the parameters and the opening brace.
file(READ ${SKETCH} text)
string(REGEX MATCHALL "\n[A-Za-z_][A-Za-z0-9_ *]*[ *][A-Za-z_][A-Za-z0-9_]*\\([^)\n]*\\) *{ *" definitions "${text}")
if(NOT definitions)
  message(FATAL_ERROR "${SKETCH} defines no function")
endif()
set(prototypes "")
foreach(definition IN LISTS definitions)
  string(REGEX REPLACE "^\n(.*[^ ]) *{ *$" "\\1;\n" prototype "${definition}")
  string(APPEND prototypes "${prototype}")
endforeach()
list(GET definitions 0 first)
string(FIND "${text}" "${first}" at)
string(SUBSTRING "${text}" 0 ${at} head)
string(SUBSTRING "${text}" ${at} -1 tail)
file(WRITE ${WORK_DIR}/ArduinoISP.cpp "${head}\n${prototypes}${tail}")

# The flags of the core's platform.txt for an Uno, without link-time optimisation. WString.cpp is
# left out: gcc-avr 5.4 cannot build it, and the sketch uses no String.
set(flags -c -g -Os -w -ffunction-sections -fdata-sections -mmcu=atmega328p -DF_CPU=16000000L -DARDUINO=10819
    -DARDUINO_AVR_UNO -DARDUINO_ARCH_AVR -I${CORE_DIR}/cores/arduino -I${CORE_DIR}/variants/standard
    -I${CORE_DIR}/libraries/SPI/src)
set(cxx_flags -std=gnu++11 -fpermissive -fno-exceptions -fno-threadsafe-statics)
file(GLOB c_sources ${CORE_DIR}/cores/arduino/*.c)
file(GLOB cxx_sources ${CORE_DIR}/cores/arduino/*.cpp)
file(GLOB asm_sources ${CORE_DIR}/cores/arduino/*.S)
list(FILTER cxx_sources EXCLUDE REGEX "/WString\\.cpp$")
list(APPEND cxx_sources ${CORE_DIR}/libraries/SPI/src/SPI.cpp)

set(objects)
function(compile source)
  get_filename_component(name ${source} NAME)
  execute_process(COMMAND ${ARGN} ${source} -o ${name}.o WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Compiling ${source} failed")
  endif()
endfunction()
foreach(source IN LISTS c_sources)
  compile(${source} ${AVR_GCC} ${flags} -std=gnu11)
endforeach()
foreach(source IN LISTS cxx_sources)
  compile(${source} ${AVR_GXX} ${flags} ${cxx_flags})
endforeach()
foreach(source IN LISTS asm_sources)
  compile(${source} ${AVR_GCC} ${flags} -x assembler-with-cpp)
endforeach()
file(GLOB core_objects ${WORK_DIR}/*.o)
execute_process(COMMAND ${AVR_AR} rcs core.a ${core_objects} WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Archiving the Arduino core failed")
endif()

execute_process(COMMAND ${AVR_GXX} ${flags} ${cxx_flags} ArduinoISP.cpp -o sketch.o
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Compiling the ArduinoISP sketch failed")
endif()
execute_process(COMMAND ${AVR_GCC} -Os -g -Wl,--gc-sections -mmcu=atmega328p -o ArduinoISP.elf sketch.o core.a -lm
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Linking the ArduinoISP sketch failed")
endif()
execute_process(COMMAND ${AVR_OBJCOPY} -O ihex -R .eeprom ArduinoISP.elf ${OUTPUT}.new
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Converting the ArduinoISP sketch to Intel HEX failed")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
