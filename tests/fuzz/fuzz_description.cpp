// Any bytes as a processor description: loading, listing, clicking options and working out the
// clock must never fault.
#include "ini/inifile.h"
#include "micro/clock.h"
#include "micro/fusepicker.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kestrane::FusePicker picker;
    picker.load(kestrane::readDescription(kestrane::IniFile::fromText(text)));

    // Click the first few lines in turn, as a user would, then one past the end of the list.
    for (int click = 0; click < 4 && !picker.lines().empty(); ++click) {
        if (picker.lineMap().size() != picker.lines().size())
            __builtin_trap();
        picker.click(click % static_cast<int>(picker.lines().size()));
        if (const auto clock = kestrane::selectedClock(picker.options(), picker.bytes()); clock && *clock == 0)
            __builtin_trap();
    }
    if (picker.click(static_cast<int>(picker.lines().size())))
        __builtin_trap();
    return 0;
}
