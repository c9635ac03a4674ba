#include "makefile/cpufrequency.h"

#include "ini/messagetext.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

namespace kestrane {

std::optional<std::uint32_t> typedCpuFrequency(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const auto fail = [&](const std::string& why) {
        throw std::runtime_error("F_CPU " + quotedValue(text) + " " + why);
    };
    // from_chars alone would take a sign; only digits are a frequency.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        fail("is not a frequency in Hz: digits only");
    std::uint64_t hz = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hz, 10);
    if (error != std::errc() || end != text.data() + text.size() || hz < MinCpuFrequency || hz > MaxCpuFrequency)
        fail("is out of range: " + std::to_string(MinCpuFrequency) + " to " + std::to_string(MaxCpuFrequency) + " Hz");
    return static_cast<std::uint32_t>(hz);
}

std::uint32_t cpuFrequency(std::string_view typed, std::optional<std::uint32_t> fuseClock)
{
    if (const std::optional<std::uint32_t> hz = typedCpuFrequency(typed))
        return *hz;
    return fuseClock.value_or(DefaultCpuFrequency);
}

} // namespace kestrane
