// Any bytes as a processor description: loading, listing, clicking options and working out the
// clock must never fault.
#include "ini/inifile.h"
#include "micro/clock.h"
#include "micro/description.h"
#include "micro/fuselist.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kestrane::ProcessorDescription description =
        kestrane::readDescription(kestrane::IniFile::fromText(text));

    kestrane::FuseBytes fuses{255, 255, 255, 255, 255};
    kestrane::FuseList list = kestrane::buildFuseList(description.options, fuses);
    // Click the first few lines in turn, as a user would, rebuilding the list each time.
    for (int click = 0; click < 4 && !list.lines.empty(); ++click) {
        const std::size_t line = static_cast<std::size_t>(click) % list.lines.size();
        if (list.lineMap.size() != list.lines.size())
            __builtin_trap();
        kestrane::applyClick(description.options.at(static_cast<std::size_t>(list.lineMap[line])), fuses);
        list = kestrane::buildFuseList(description.options, fuses);
        if (const auto clock = kestrane::selectedClock(description.options, fuses); clock && *clock == 0)
            __builtin_trap();
    }
    return 0;
}
