#pragma once

#include "micro/description.h"
#include "micro/fuselist.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrane {

// Picking fuse bytes from a processor description: the loaded description, the five bytes and the
// list of the options in effect for them, kept in step. The window and kestrane-cli both use it.
class FusePicker {
public:
    // Reads the description (a missing file gives the defaults; one that can't be read throws) and
    // sets all five bytes to 255.
    void load(const std::string& path);
    void load(ProcessorDescription description);
    // Drops the description's options; the bytes stay as they are.
    void clear();

    // Applies the click of the option that list line `line` belongs to, then rebuilds the list.
    // A line the list does not hold changes no byte; the result says whether a click applied.
    bool click(int line);
    // The bytes that click would give, without applying it; nothing for a line the list does not hold.
    std::optional<FuseBytes> bytesAfterClick(int line) const;
    void setBytes(const FuseBytes& bytes);

    const ProcessorDescription& description() const { return description_; }
    const std::string& version() const { return description_.version; }
    const std::string& microName() const { return description_.microName; }
    const FuseStream& options() const { return description_.options; }
    // The vendor's bytes, when the description gives them.
    const std::optional<FuseBytes>& factoryBytes() const { return description_.factory; }

    const FuseBytes& bytes() const { return bytes_; }
    // The clock in Hz the bytes select (micro/clock.h); nullopt when the description doesn't fix one.
    const std::optional<std::uint32_t>& clock() const { return clock_; }
    const std::vector<std::string>& lines() const { return list_.lines; }
    // For every line, the number of the option it belongs to.
    const std::vector<int>& lineMap() const { return list_.lineMap; }

private:
    void rebuild();

    // Until the first load: no name, no version, no options, all bytes 0.
    ProcessorDescription description_{
        .version = {}, .microName = {}, .options = {}, .factory = {}, .memory = {}, .signature = {}};
    FuseBytes bytes_{};
    // Worked out with the list whenever the bytes or the options change.
    FuseList list_;
    std::optional<std::uint32_t> clock_;
};

} // namespace kestrane
