#include "project/sourceentries.h"

#include <initializer_list>

namespace kestrane {

namespace {

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

// Drops the last UTF-8 character whole, so the name stays valid text.
void dropLastCharacter(std::string& name)
{
    while (!name.empty() && isContinuationByte(name.back()))
        name.pop_back();
    if (!name.empty())
        name.pop_back();
}

std::string listEntry(std::string_view fileName, std::initializer_list<std::string_view> markers)
{
    std::string entry(fileName);
    for (const std::string_view marker : markers) {
        if (fileName.find(marker) != std::string_view::npos) {
            dropLastCharacter(entry);
            dropLastCharacter(entry);
            break;
        }
    }
    return entry;
}

} // namespace

std::string cListEntry(std::string_view fileName)
{
    return listEntry(fileName, {".C", ".c"});
}

std::string asmListEntry(std::string_view fileName)
{
    return listEntry(fileName, {".s"});
}

std::string cSourceFile(std::string_view entry)
{
    return entry.ends_with(".c") ? std::string(entry) : std::string(entry) + ".c";
}

std::string asmSourceFile(std::string_view entry)
{
    return entry.ends_with(".S") || entry.ends_with(".s") ? std::string(entry) : std::string(entry) + ".s";
}

} // namespace kestrane
