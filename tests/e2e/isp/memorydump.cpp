/*
 * Builds the whole dump as text in memory, then writes it to a temporary file beside the
 * destination and renames that into place. A failure at any step removes the temporary file and
 * ends in one exception carrying the first error recorded.
 */
#include "memorydump.h"

#include "targetmemories.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

std::string hex(const std::uint8_t* bytes, std::size_t count)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // High digit first: 0x1E becomes "1e", so the text has two characters for each byte.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::string dumpText(const TargetMemories* memories)
{
    if (!memories)
        return "chip none\n";
    const TargetChip& chip = memories->chip();
    std::string text = "chip " + std::string(chip.name) + "\n";
    text += "signature " + hex(chip.signature.data(), chip.signature.size()) + "\n";
    static constexpr const char* fuseNames[TargetFuseCount] = {"low", "high", "ext"};
    // A fuse byte the chip lacks gets no line, rather than a made-up value.
    for (int byte = 0; byte < TargetFuseCount; ++byte)
        if (chip.hasFuse(static_cast<TargetFuse>(byte)))
            text += std::string(fuseNames[byte]) + " " + hex(&memories->fuses()[byte], 1) + "\n";
    const std::uint8_t lock = memories->lock();
    text += "lock " + hex(&lock, 1) + "\n";
    text += "eeprom " + hex(memories->eeprom().data(), memories->eeprom().size()) + "\n";
    text += "flash " + hex(memories->flash().data(), memories->flash().size()) + "\n";
    return text;
}

} // namespace

void writeMemoryDump(const TargetMemories* memories, const std::string& path)
{
    const std::string text = dumpText(memories);
    const std::string temporary = path + ".new";
    int error = 0;
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = errno;
    } else {
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
            error = errno ? errno : EIO;
        // Buffered data may reach the disk only at fclose, so its result counts too; an earlier
        // fwrite error is kept.
        if (std::fclose(file) != 0 && !error)
            error = errno;
    }
    // The rename replaces an existing dump in one step, so a reader polling the path finds the old
    // file or the complete new one.
    if (!error && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error) {
        std::remove(temporary.c_str());
        throw std::runtime_error("Cannot write the memory dump " + path + ": " + std::strerror(error));
    }
}
