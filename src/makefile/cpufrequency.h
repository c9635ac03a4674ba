#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrane {

// The makefile's F_CPU when neither the user nor the fuses fix one: the template's value.
constexpr std::uint32_t DefaultCpuFrequency = 8'000'000;
// What a typed F_CPU may be: no AVR runs near 100 MHz, and nothing below 1 Hz is a clock.
constexpr std::uint32_t MinCpuFrequency = 1;
constexpr std::uint32_t MaxCpuFrequency = 100'000'000;

// A typed F_CPU: nullopt for an empty text (from the fuses); else decimal digits only, within
// the range above. Throws std::runtime_error naming the text otherwise, so that nothing but a
// number reaches the makefile.
std::optional<std::uint32_t> typedCpuFrequency(std::string_view text);

// The makefile's F_CPU: the typed value; else the clock the fuses select; else the default.
std::uint32_t cpuFrequency(std::string_view typed, std::optional<std::uint32_t> fuseClock);

} // namespace kestrane
