#include "micro/clock.h"

#include "micro/fuselist.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace kestrane {

std::optional<std::uint32_t> selectedClock(const FuseStream& options, const FuseBytes& fuses)
{
    std::uint32_t clock = 0;
    // Kept at most 2^32, beyond which every clock divides to 0, so the product cannot overflow.
    constexpr std::uint64_t Beyond = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1;
    std::uint64_t divisor = 1;
    for (const TFuseRecord& option : options) {
        if ((option.Clock == 0 && option.ClockDivide == 0) || !isOptionShown(option, fuses))
            continue;
        if (option.Clock != 0) {
            if (clock != 0 && clock != option.Clock)
                return std::nullopt;
            clock = option.Clock;
        }
        if (option.ClockDivide != 0)
            divisor = std::min(divisor * option.ClockDivide, Beyond);
    }
    if (clock == 0 || clock < divisor)
        return std::nullopt;
    return static_cast<std::uint32_t>(clock / divisor);
}

std::uint32_t readClockValue(std::string_view value)
{
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number, 10);
    if (error != std::errc() || end != value.data() + value.size())
        return 0;
    return number;
}

} // namespace kestrane
