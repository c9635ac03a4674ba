#include "actions/toolproblems.h"

#include "ini/messagetext.h"
#include "project/programmers.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <stdexcept>
#include <string_view>

namespace kestrane {

const NeededTool MakeTool{"make", "make"};
const NeededTool CompilerTool{"avr-gcc", "gcc-avr"};
const NeededTool SizeTool{"avr-size", "binutils-avr"};
const NeededTool AvrdudeTool{"avrdude", "avrdude"};

void requireTools(const std::vector<NeededTool>& tools)
{
    for (const NeededTool& tool : tools) {
        if (QStandardPaths::findExecutable(QString::fromStdString(tool.program)).isEmpty())
            throw std::runtime_error(tool.program
                                     + " is not installed (no program of that name in PATH). Install the "
                                       "Debian package "
                                     + tool.package + " (sudo apt install " + tool.package
                                     + (tool.package == "gcc-avr" ? " avr-libc" : "") + ") and try again.");
    }
}

void requireWorkingDirectory(const std::string& directory)
{
    const QFileInfo info(QString::fromStdString(directory));
    const std::string shown = quotedValue(directory);
    if (directory.empty())
        throw std::runtime_error("The project has no target directory (TargDir): choose the main C file on the "
                                 "Files page.");
    if (!info.exists())
        throw std::runtime_error("The target directory " + shown
                                 + " does not exist: choose the main C file "
                                   "again on the Files page, or create the directory.");
    if (!info.isDir())
        throw std::runtime_error("The target directory " + shown + " is not a directory.");
    if (!info.isWritable())
        throw std::runtime_error("The target directory " + shown
                                 + " is not writable: the makefile and the "
                                   "firmware are written there. Give yourself write permission or move the project.");
}

namespace {

bool anyLineHas(const std::vector<std::string>& lines, std::initializer_list<std::string_view> texts)
{
    for (const std::string& line : lines)
        for (const std::string_view text : texts)
            if (line.find(text) != std::string::npos)
                return true;
    return false;
}

} // namespace

std::optional<std::string> explainNoAnswer(const std::vector<std::string>& lines, const std::string& programmer,
                                           const std::string& port)
{
    if (!anyLineHas(lines,
                    {"not in sync",
                     "programmer is not responding",
                     "not responding",
                     "stk500_recv()",
                     "stk500v2_ReceiveMessage(): timeout",
                     "butterfly_recv()"}))
        return std::nullopt;
    // An in-system programmer on a serial port (an Arduino as ISP) answers for itself: no reset of
    // the target is involved.
    if (!programmer.empty() && !isBootloader(programmer))
        return "The programmer " + quotedValue(programmer) + " does not answer"
               + (port.empty() ? std::string() : " on " + quotedValue(port))
               + ". Check that the port is the programmer's, its baud rate (19200 for an Arduino as ISP), and that "
                 "an Arduino as ISP runs the ArduinoISP sketch.";
    return "The bootloader does not answer. Check the port, and the board's reset: press reset just before "
           "programming, or check that the board resets itself when the port opens.";
}

std::optional<std::string> explainAvrdudeFailure(const std::vector<std::string>& lines, const std::string& programmer,
                                                 const std::string& port)
{
    const bool portNotOpened =
        anyLineHas(lines, {"ser_open()", "can't open device", "cannot open port", "unable to open port"});
    if (portNotOpened && anyLineHas(lines, {"Permission denied"}))
        return "avrdude may not open the serial port (permission denied). Add yourself to the group dialout "
               "(sudo adduser $USER dialout), then log out and in again.";
    if (portNotOpened && anyLineHas(lines, {"No such file or directory", "No such device"}))
        return "avrdude found no serial port of that name. Plug the board in and choose its port on the "
               "Programmer page.";
    if (anyLineHas(lines,
                   {"did not find any USB device",
                    "cannot find USB device",
                    "usbdev_open()",
                    "could not find USB device",
                    "No USB device"}))
        return "avrdude found no USB programmer. Plug it in, check its cable, and that you may use it (a udev "
               "rule for it, or the group plugdev).";
    if (auto noAnswer = explainNoAnswer(lines, programmer, port))
        return noAnswer;
    if (anyLineHas(lines,
                   {"Device signature = 0x000000",
                    "Device signature = 00 00 00",
                    "target doesn't answer",
                    "initialization failed"}))
        return "The programmer does not reach the chip. Check the wiring to the chip, its power, and the ISP bit "
               "clock (a slower one for a chip that runs at 1 MHz or 128 kHz).";
    return std::nullopt;
}

} // namespace kestrane
