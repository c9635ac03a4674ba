#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kestrane {

// How a programmer reaches the chip, which decides what it can write and which picture shows its wiring.
enum class ProgrammerKind {
    Isp,          // in-system programming through the 6- or 10-pin ISP header
    Bootloader,   // a serial upload to a bootloader on the chip: flash and EEPROM only
    ParallelPort, // a cable on a PC's printer port, from before USB; most are gone from avrdude
};

// One entry of the programmer list: avrdude's id (what the makefile gets), a short plain
// description, its kind and the picture "Diagram" opens.
struct Programmer {
    std::string_view id;
    std::string_view description;
    ProgrammerKind kind;
    std::string_view picture;
};

inline constexpr std::string_view IspPicture = "ISP.gif";
inline constexpr std::string_view BootloaderPicture = "Bootloader.gif";
inline constexpr std::string_view NoPicture = "NA.gif";

// The programmer list. Projects store positions in it, so an entry never moves: the twelve
// programmers of the first releases stand at 0 to 11, later ones are only ever appended.
inline constexpr std::array<Programmer, 33> Programmers{{
    {"alf", "Nightshade ALF-PgmAVR, parallel port", ProgrammerKind::ParallelPort, NoPicture},
    {"avr910", "AVR910 serial programmer, serial port", ProgrammerKind::Isp, IspPicture},
    {"avrisp", "Atmel AVR ISP (STK500 v1), serial port", ProgrammerKind::Isp, IspPicture},
    {"bascom", "Bascom SAMPLE cable, parallel port", ProgrammerKind::ParallelPort, NoPicture},
    {"bsd", "Brian Dean's cable, parallel port", ProgrammerKind::ParallelPort, NoPicture},
    {"dt006", "Dontronics DT006, parallel port", ProgrammerKind::ParallelPort, NoPicture},
    {"pavr", "Jason Kyle's pAVR, serial port", ProgrammerKind::Isp, IspPicture},
    {"picoweb", "Picoweb cable, parallel port", ProgrammerKind::ParallelPort, NoPicture},
    {"pony", "PonyProg STK200 cable, parallel port", ProgrammerKind::ParallelPort, NoPicture},
    {"sp12", "Steve Bolt's SP12 cable, parallel port", ProgrammerKind::ParallelPort, "SP12.gif"},
    {"stk200", "STK200 dongle, parallel port", ProgrammerKind::ParallelPort, NoPicture},
    {"stk500", "Atmel STK500, serial port", ProgrammerKind::Isp, IspPicture},
    {"usbasp", "USBasp, USB", ProgrammerKind::Isp, IspPicture},
    {"usbasp-clone", "USBasp clone, USB", ProgrammerKind::Isp, IspPicture},
    {"usbtiny", "USBtinyISP, USB", ProgrammerKind::Isp, IspPicture},
    {"avrisp2", "Atmel AVRISP mkII, USB", ProgrammerKind::Isp, IspPicture},
    {"stk500v2", "STK500 v2 and AVRISP v2 clones, serial port", ProgrammerKind::Isp, IspPicture},
    {"stk500v1", "STK500 v1, or Arduino as ISP at 19200 baud, serial port", ProgrammerKind::Isp, IspPicture},
    {"arduino", "Arduino bootloader, serial port", ProgrammerKind::Bootloader, BootloaderPicture},
    {"arduinoisp", "Arduino ISP (USBtiny type), USB", ProgrammerKind::Isp, IspPicture},
    {"avr109", "AVR109 bootloaders such as Caterina, serial port", ProgrammerKind::Bootloader, BootloaderPicture},
    {"butterfly", "AVR Butterfly bootloader, serial port", ProgrammerKind::Bootloader, BootloaderPicture},
    {"wiring", "Wiring and Mega 2560 bootloader, serial port", ProgrammerKind::Bootloader, BootloaderPicture},
    {"urclock", "urboot bootloaders, serial port", ProgrammerKind::Bootloader, BootloaderPicture},
    {"atmelice_isp", "Atmel-ICE in ISP mode, USB", ProgrammerKind::Isp, IspPicture},
    {"dragon_isp", "AVR Dragon in ISP mode, USB", ProgrammerKind::Isp, IspPicture},
    {"jtag3isp", "JTAGICE3 in ISP mode, USB", ProgrammerKind::Isp, IspPicture},
    {"pickit2", "Microchip PICkit 2, USB", ProgrammerKind::Isp, IspPicture},
    {"pickit4_isp", "MPLAB PICkit 4 in ISP mode, USB", ProgrammerKind::Isp, IspPicture},
    {"snap_isp", "MPLAB Snap in ISP mode, USB", ProgrammerKind::Isp, IspPicture},
    {"ft232r", "FTDI FT232R bit-bang adapter, USB", ProgrammerKind::Isp, IspPicture},
    {"buspirate", "Bus Pirate, serial port", ProgrammerKind::Isp, IspPicture},
    {"linuxspi", "Linux SPI device and a GPIO for reset, e.g. Raspberry Pi", ProgrammerKind::Isp, IspPicture},
}};

// The entry with this avrdude id (compared exactly); nullptr when the list has none.
const Programmer* findProgrammer(std::string_view id);
// Its position in Programmers; -1 when the list has none.
int programmerPosition(std::string_view id);
// True for the ids of bootloader programmers, which cannot write fuses or lock bits.
bool isBootloader(std::string_view id);
// The picture "Diagram" opens for an id; NoPicture for one the list lacks.
std::string_view diagramPicture(std::string_view id);

// The list's text for an entry, e.g. "usbasp — USBasp, USB".
std::string programmerEntry(const Programmer& programmer);

} // namespace kestrane
