# Hey Emacs, this is a -*- makefile -*-
#----------------------------------------------------------------------------
# WinAVR Makefile Template written by Ansel Brook and Tova Merriweather
#
# Released to the Public Domain
#
# Additional material for this makefile was written by:
# Pell Harrowgate
# Mirela Quoss
# Dunstan Ivery
# Hedda Lowenstrand
# Caspar Wilde-Ortun
# Jorun Sefton
# Ottoline Brask
# Emrys Callader
#
# Changed for use with Kestrane 2008 by Rowan Tellick
# This file is automatically created by Kestrane (checksum 7bfae62b8fd6359d).
# Obtainable free of charge from https://kestrane.org/
#
#----------------------------------------------------------------------------
# On command line:
#
# make all = Make software.
#
# make clean = Clean out built project files.
#
# make program = Download the hex file to the device, using avrdude.
#                Please customize the avrdude settings below first!
#
# make debug = Run the firmware in simavr, stopped at main(), with avr-gdb
#              attached (the Debian packages simavr and gdb-avr).
#
# make filename.s = Just compile filename.c into the assembler code only.
#
# make filename.i = Create a preprocessed source file for use in submitting
#                   bug reports to the GCC project.
#
# To rebuild project do "make clean" then "make all".
#----------------------------------------------------------------------------


# MCU name
MCU = atmega328p


# Processor frequency.
#     F_CPU becomes a symbol in every source file, holding the processor 
#     clock in Hz, so that the code can work out its timings from it. 
#     Do NOT add a UL at the end: the build adds it, which makes the value
#     a 32-bit constant in the code.
#     Typical values are:
#         F_CPU =  1000000
#         F_CPU =  1843200
#         F_CPU =  2000000
#         F_CPU =  3686400
#         F_CPU =  4000000
#         F_CPU =  7372800
#         F_CPU =  8000000
#         F_CPU = 11059200
#         F_CPU = 14745600
#         F_CPU = 16000000
#         F_CPU = 18432000
#         F_CPU = 20000000
F_CPU = 8000000


# Output format. (can be srec, ihex, binary)
FORMAT = ihex


# Target file name (without extension).
TARGET = blink


# Object files directory
OBJDIR = obj


# List C source files here. (C dependencies are automatically generated.)
SRC = blink.c
SRC += uart.c


# List C++ source files here. (C dependencies are automatically generated.)
CPPSRC =


# List Assembler source files here.
#     Give them a capital .S where you can. A lowercase .s file is also the
#     name of the compiler's output for a C file (see make filename.s);
#     "make clean" deletes those, never a file listed here. Still, a
#     lowercase assembler source must not share its name with a C source.
#     Both endings go through the C preprocessor, so a source may
#     #include <avr/io.h> and use its register names.
ASRC = isr.s
ASRC += Vectors.S


# Optimization level, can be [0, 1, 2, 3, s]. 
#     0 turns optimization off, s optimizes for size.
#     (Level 3 does not always give the best code; see the avr-libc FAQ.)
OPT = s


# Debugging format.
#     avr-gcc writes dwarf-2 (the default) or stabs for -g.
#     AVR Studio 4.10 reads dwarf-2.
#     The AVR [Extended] COFF formats need stabs and an avr-objcopy run.
DEBUG = dwarf-2


# List any extra directories to look for include files here.
#     Put each directory in double quotes, separated by a space; a
#     quoted name may hold spaces. Write forward slashes between
#     directory names.
EXTRAINCDIRS =  "include" "/opt/avr lib"


# Compiler flag to set the C Standard level.
#     c89   = "ANSI" C
#     gnu89 = c89 with GCC extensions
#     c99   = ISO C99
#     gnu99 = c99 with GCC extensions
CSTANDARD = -std=gnu99


# Place -D or -U options here for C sources
CDEFS = -DF_CPU=$(F_CPU)UL


# Place -D or -U options here for C++ sources
CPPDEFS = -DF_CPU=$(F_CPU)UL
#CPPDEFS += -D__STDC_LIMIT_MACROS
#CPPDEFS += -D__STDC_CONSTANT_MACROS



#---------------- Compiler Options C ----------------
#  -g*:          generate debugging information
#  -O*:          optimization level
#  -f...:        tuning, see the GCC manual and the avr-libc documentation
#  -Wall...:     warning level
#  -Wa,...:      hand the rest on to the assembler
#    -adhlns...: write an assembler listing
CFLAGS = -g$(DEBUG)
CFLAGS += $(CDEFS)
CFLAGS += -O$(OPT)
#CFLAGS += -mint8
#CFLAGS += -mshort-calls
CFLAGS += -funsigned-char
CFLAGS += -funsigned-bitfields
CFLAGS += -fpack-struct
CFLAGS += -fshort-enums
#CFLAGS += -fno-unit-at-a-time
CFLAGS += -Wall
CFLAGS += -Wstrict-prototypes
CFLAGS += -Wundef
#CFLAGS += -Wunreachable-code
#CFLAGS += -Wsign-compare
CFLAGS += -Wa,-adhlns=$(<:%.c=$(OBJDIR)/%.lst)
CFLAGS += $(EXTRAINCDIRS:"%=-I"%)
CFLAGS += $(CSTANDARD)


#---------------- Compiler Options C++ ----------------
#  -g*:          generate debugging information
#  -O*:          optimization level
#  -f...:        tuning, see the GCC manual and the avr-libc documentation
#  -Wall...:     warning level
#  -Wa,...:      hand the rest on to the assembler
#    -adhlns...: write an assembler listing
CPPFLAGS = -g$(DEBUG)
CPPFLAGS += $(CPPDEFS)
CPPFLAGS += -O$(OPT)
#CPPFLAGS += -mint8
#CPPFLAGS += -mshort-calls
CPPFLAGS += -funsigned-char
CPPFLAGS += -funsigned-bitfields
CPPFLAGS += -fpack-struct
CPPFLAGS += -fshort-enums
CPPFLAGS += -fno-exceptions
#CPPFLAGS += -fno-unit-at-a-time
CPPFLAGS += -Wall
#CPPFLAGS += -Wstrict-prototypes
CFLAGS += -Wundef
#CPPFLAGS += -Wunreachable-code
#CPPFLAGS += -Wsign-compare
CPPFLAGS += -Wa,-adhlns=$(<:%.cpp=$(OBJDIR)/%.lst)
CPPFLAGS += $(EXTRAINCDIRS:"%=-I"%)
#CPPFLAGS += $(CSTANDARD)


#---------------- Assembler Options ----------------
#  -Wa,...:   hand the rest on to the assembler
#  -ahlms:    write a listing
#  -gstabs:   have the assembler write line number information; COFF
#             files also need the file and function names, which the
#             assembler sources must give themselves (see the avr-libc
#             documentation)
ASFLAGS = -Wa,-adhlns=$(OBJDIR)/$(basename $<).lst,-gstabs 


#---------------- Library Options ----------------
# Minimalistic printf version
PRINTF_LIB_MIN = -Wl,-u,vfprintf -lprintf_min

# Floating point printf version (requires MATH_LIB = -lm below)
PRINTF_LIB_FLOAT = -Wl,-u,vfprintf -lprintf_flt

# If this is left blank, then it will use the Standard printf version.
PRINTF_LIB = 
#PRINTF_LIB = $(PRINTF_LIB_MIN)
#PRINTF_LIB = $(PRINTF_LIB_FLOAT)


# Minimalistic scanf version
SCANF_LIB_MIN = -Wl,-u,vfscanf -lscanf_min

# Floating point + %[ scanf version (requires MATH_LIB = -lm below)
SCANF_LIB_FLOAT = -Wl,-u,vfscanf -lscanf_flt

# If this is left blank, then it will use the Standard scanf version.
SCANF_LIB = 
#SCANF_LIB = $(SCANF_LIB_MIN)
#SCANF_LIB = $(SCANF_LIB_FLOAT)


MATH_LIB = -lm



#---------------- External Memory Options ----------------

# 64 KB of external RAM, starting after internal RAM (ATmega128!),
# used for variables (.data/.bss) and heap (malloc()).
#EXTMEMOPTS = -Wl,-Tdata=0x801100,--defsym=__heap_end=0x80ffff

# 64 KB of external RAM, starting after internal RAM (ATmega128!),
# only used for heap (malloc()).
#EXTMEMOPTS = -Wl,--defsym=__heap_start=0x801100,--defsym=__heap_end=0x80ffff

EXTMEMOPTS =



#---------------- Linker Options ----------------
#  -Wl,...:     hand the rest on to the linker
#    -Map:      write a map file
#    --cref:    add a cross reference to the map file
LDFLAGS = -Wl,-Map=$(TARGET).map,--cref
LDFLAGS += $(EXTMEMOPTS)
LDFLAGS += $(PRINTF_LIB) $(SCANF_LIB) $(MATH_LIB)
#LDFLAGS += -T linker_script.x



#---------------- Programming Options (avrdude) ----------------

# Programming hardware: alf avr910 avrisp bascom bsd 
# dt006 pavr picoweb pony-stk200 sp12 stk200 stk500
#
# Type: avrdude -c ?
# to get a full listing.
#

 
AVRDUDE_PROGRAMMER = stk500
 
AVRDUDE_PORT = com1
 
AVRDUDE_FLAGS = -p $(MCU) -P $(AVRDUDE_PORT) -c $(AVRDUDE_PROGRAMMER)
 
# Speed of the serial line to the programmer or bootloader
AVRDUDE_FLAGS += -b 19200
 
# ISP bit clock: slower for a chip that runs at 128 kHz or 1 MHz
AVRDUDE_FLAGS += -B 125kHz
 
# Uncomment the following if you do /not/ wish a verification to be
# performed after programming the device.
AVRDUDE_FLAGS += -V
 
# Writing the flash data
AVRDUDE_FLAGS += -U flash:w:$(TARGET).hex
 
# Writing the eeprom data
AVRDUDE_FLAGS += -U eeprom:w:$(TARGET).eep
 
# Increase verbosity level.  Please use this when submitting bug
# reports about avrdude. See <https://github.com/avrdudes/avrdude>
# to submit bug reports.
AVRDUDE_FLAGS += -v -v
 
# Run processor after programming
AVRDUDE_FLAGS += -E noreset
 
# The erase cycle counter ("Enable Cycle Counter") needs -y, which avrdude 7
# refuses ("erase cycle counter no longer supported"): the switch stays a
# comment whether the box is ticked or not.
#AVRDUDE_ERASE_COUNTER = -y
 
# Write the Low fuse
AVRDUDE_FLAGS += -U lfuse:w:226:m
 
# Write the High fuse
AVRDUDE_FLAGS += -U hfuse:w:217:m
 
# Write the Extended fuse
AVRDUDE_FLAGS += -U efuse:w:253:m
 
# Write the Extended fuse
AVRDUDE_WRITE_LOCK += -U lock:w:60:m
 


#---------------- Debugging Options ----------------

# The clock the simulator runs the firmware at.
DEBUG_MFREQ = $(F_CPU)

# The simulator, and the debugger that attaches to it.
SIMAVR = simavr
AVRGDB = avr-gdb

# GDB Init Filename.
GDBINIT_FILE = __avr_gdbinit

# Further avr-gdb options: "-batch -ex continue" runs to main() and ends
#     without a prompt.
DEBUG_GDB_OPTIONS =

# simavr takes the debugger's connection on this port and on no other.
DEBUG_PORT = 1234

# Debugging host used to communicate between avr-gdb and simavr.
DEBUG_HOST = localhost



#============================================================================


# Define programs and commands.
SHELL = sh
CC = avr-gcc
OBJCOPY = avr-objcopy
OBJDUMP = avr-objdump
SIZE = avr-size
NM = avr-nm
AVRDUDE = avrdude
REMOVE = rm -f
REMOVEDIR = rm -rf
COPY = cp


# Define Messages
# English
MSG_ERRORS_NONE = Errors: none
MSG_BEGIN = -------- begin --------
MSG_END = --------  end  --------
MSG_SIZE_BEFORE = Size before: 
MSG_SIZE_AFTER = Size after:
MSG_FLASH = Creating load file for Flash:
MSG_EEPROM = Creating load file for EEPROM:
MSG_EXTENDED_LISTING = Creating Extended Listing:
MSG_SYMBOL_TABLE = Creating Symbol Table:
MSG_LINKING = Linking:
MSG_COMPILING = Compiling C:
MSG_COMPILING_CPP = Compiling C++:
MSG_ASSEMBLING = Assembling:
MSG_CLEANING = Cleaning project:
MSG_CREATING_LIBRARY = Creating library:




# Define all object files.
OBJ = $(SRC:%.c=$(OBJDIR)/%.o) $(CPPSRC:%.cpp=$(OBJDIR)/%.o) $(patsubst %.s,$(OBJDIR)/%.o,$(ASRC:%.S=$(OBJDIR)/%.o)) 

# Define all listing files.
LST = $(SRC:%.c=$(OBJDIR)/%.lst) $(CPPSRC:%.cpp=$(OBJDIR)/%.lst) $(ASRC:%.S=$(OBJDIR)/%.lst) 


# Compiler flags to generate dependency files.
GENDEPFLAGS = -MD -MP -MF .dep/$(@F).d


# Combine all necessary flags and optional flags.
# Add target processor to flags.
ALL_CFLAGS = -mmcu=$(MCU) -I. $(CFLAGS) $(GENDEPFLAGS)
ALL_CPPFLAGS = -mmcu=$(MCU) -I. -x c++ $(CPPFLAGS) $(GENDEPFLAGS)
ALL_ASFLAGS = -mmcu=$(MCU) -I. -x assembler-with-cpp $(ASFLAGS)





# Default target.
all: begin gccversion sizebefore build sizeafter end

# Change the build target to build a HEX file or a library.
build: elf hex eep lss sym
#build: lib


elf: $(TARGET).elf
hex: $(TARGET).hex
eep: $(TARGET).eep
lss: $(TARGET).lss
sym: $(TARGET).sym
LIBNAME=lib$(TARGET).a
lib: $(LIBNAME)



# Eye candy.
# AVR Studio 3.x does not check make's exit code but relies on 
# the following magic strings to be generated by the compile job.
begin:
	@echo
	@echo $(MSG_BEGIN)

end:
	@echo $(MSG_END)
	@echo


# Display size of file.
HEXSIZE = $(SIZE) --target=$(FORMAT) $(TARGET).hex
ELFSIZE = $(SIZE) -A $(TARGET).elf
AVRMEM = $(SIZE) --mcu=$(MCU) -C $(TARGET).elf

sizebefore:
	@if test -f $(TARGET).elf; then echo; echo $(MSG_SIZE_BEFORE); $(ELFSIZE); \
	$(AVRMEM) 2>/dev/null; echo; fi

sizeafter:
	@if test -f $(TARGET).elf; then echo; echo $(MSG_SIZE_AFTER); $(ELFSIZE); \
	$(AVRMEM) 2>/dev/null; echo; fi



# Display compiler version information.
gccversion : 
	@$(CC) --version



# Program the device.  
program: $(TARGET).hex $(TARGET).eep
	$(AVRDUDE) $(AVRDUDE_FLAGS) $(AVRDUDE_WRITE_FLASH) $(AVRDUDE_WRITE_EEPROM) $(AVRDUDE_WRITE_LOCK)


# Generate avr-gdb config/init file which does the following:
#     define the reset signal, load the target file, connect to target, and set
#     a breakpoint at main(). The simulator may take a moment to listen.
gdb-config: 
	@$(REMOVE) $(GDBINIT_FILE)
	@echo define reset >> $(GDBINIT_FILE)
	@echo SIGNAL SIGHUP >> $(GDBINIT_FILE)
	@echo end >> $(GDBINIT_FILE)
	@echo file $(TARGET).elf >> $(GDBINIT_FILE)
	@echo set tcp connect-timeout 30 >> $(GDBINIT_FILE)
	@echo target remote $(DEBUG_HOST):$(DEBUG_PORT)  >> $(GDBINIT_FILE)
	@echo break main >> $(GDBINIT_FILE)

# simavr holds the firmware stopped until avr-gdb connects, and ends when it does.
debug: gdb-config $(TARGET).elf
	@command -v $(SIMAVR) > /dev/null || { echo "make debug: $(SIMAVR) is missing (Debian package simavr)"; exit 1; }
	@command -v $(AVRGDB) > /dev/null || { echo "make debug: $(AVRGDB) is missing (Debian package gdb-avr)"; exit 1; }
	@$(SIMAVR) --mcu $(MCU) --freq $(DEBUG_MFREQ) --gdb $(TARGET).elf & simavr=$$!; \
	$(AVRGDB) --command=$(GDBINIT_FILE) $(DEBUG_GDB_OPTIONS); status=$$?; \
	kill $$simavr 2> /dev/null; exit $$status


# COFF files for AVR Studio 4 and VMLAB: today's binutils-avr (Debian's among them)
#     cannot write them, and the tools that read them read ELF files as well.
coff extcoff:
	@echo "make $@: binutils-avr writes no COFF any more; use $(TARGET).elf, which AVR Studio and simulators read."; exit 1



# Create final output files (.hex, .eep) from ELF output file.
%.hex: %.elf
	@echo
	@echo $(MSG_FLASH) $@
	$(OBJCOPY) -O $(FORMAT) -R .eeprom $< $@

%.eep: %.elf
	@echo
	@echo $(MSG_EEPROM) $@
	-$(OBJCOPY) -j .eeprom --set-section-flags=.eeprom="alloc,load" \
	--change-section-lma .eeprom=0 -O $(FORMAT) $< $@

# Create extended listing file from ELF output file.
%.lss: %.elf
	@echo
	@echo $(MSG_EXTENDED_LISTING) $@
	$(OBJDUMP) -h -S $< > $@

# Create a symbol table from ELF output file.
%.sym: %.elf
	@echo
	@echo $(MSG_SYMBOL_TABLE) $@
	$(NM) -n $< > $@



# Create library from object files.
.SECONDARY : $(TARGET).a
.PRECIOUS : $(OBJ)
%.a: $(OBJ)
	@echo
	@echo $(MSG_CREATING_LIBRARY) $@
	$(AR) $@ $(OBJ)


# Link: create ELF output file from object files.
.SECONDARY : $(TARGET).elf
.PRECIOUS : $(OBJ)
%.elf: $(OBJ)
	@echo
	@echo $(MSG_LINKING) $@
	$(CC) $(ALL_CFLAGS) $^ --output $@ $(LDFLAGS)


# Compile: create object files from C source files.
$(OBJDIR)/%.o : %.c
	@echo
	@echo $(MSG_COMPILING) $<
	$(CC) -c $(ALL_CFLAGS) $< -o $@ 


# Compile: create object files from C++ source files.
$(OBJDIR)/%.o : %.cpp
	@echo
	@echo $(MSG_COMPILING_CPP) $<
	$(CC) -c $(ALL_CPPFLAGS) $< -o $@ 


# Compile: create assembler files from C source files.
%.s : %.c
	$(CC) -S $(ALL_CFLAGS) $< -o $@


# Compile: create assembler files from C++ source files.
%.s : %.cpp
	$(CC) -S $(ALL_CPPFLAGS) $< -o $@


# Assemble: create object files from assembler source files.
$(OBJDIR)/%.o : %.S
	@echo
	@echo $(MSG_ASSEMBLING) $<
	$(CC) -c $(ALL_ASFLAGS) $< -o $@
$(OBJDIR)/%.o : %.s ; $(CC) -c $(ALL_ASFLAGS) $< -o $@

# Create preprocessed source for use in sending a bug report.
%.i : %.c
	$(CC) -E -mmcu=$(MCU) -I. $(CFLAGS) $< -o $@ 


# Target: clean project.
clean: begin clean_list end

clean_list :
	@echo
	@echo $(MSG_CLEANING)
	$(REMOVE) $(TARGET).hex
	$(REMOVE) $(TARGET).eep
	$(REMOVE) $(TARGET).cof
	$(REMOVE) $(TARGET).elf
	$(REMOVE) $(TARGET).map
	$(REMOVE) $(TARGET).sym
	$(REMOVE) $(TARGET).lss
	$(REMOVEDIR) $(OBJDIR)
	$(REMOVE) $(CLEAN_ASM_OUTPUT)
	$(REMOVEDIR) .dep

# What "make filename.s" writes for the C sources, compared with the sources as make resolves
# them ("./boot.s" is "boot.s"): never a listed source, and only inside the project folder.
CLEAN_ASM_OUTPUT = $(filter $(CURDIR)/%,$(filter-out $(abspath $(SRC) $(ASRC)),$(abspath $(SRC:.c=.s))))


# Every object depends on this makefile, and the firmware on the objects: a changed F_CPU, MCU,
#     option or include directory makes them again, where the sources alone would not.
$(OBJ) $(TARGET).hex $(TARGET).eep $(TARGET).lss $(TARGET).sym : $(lastword $(MAKEFILE_LIST))


# Create object files directory
$(shell mkdir $(OBJDIR) 2>/dev/null)


# Include the dependency files.
-include $(shell mkdir .dep 2>/dev/null) $(wildcard .dep/*)


# Listing of phony targets.
.PHONY : all begin finish end sizebefore sizeafter gccversion \
build elf hex eep lss sym coff extcoff \
clean clean_list program debug gdb-config


