#pragma once

#include "micro/fusebytes.h"
#include "micro/fuserecord.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrane {

// A setting about to reach the chip that can cut the user off from it: the byte it is in, the
// option's text as the fuse list shows it (marker kept, warning left out), and what is lost, in
// the words of the option's warning.
struct LockoutRisk {
    FuseByteIndex byte;
    std::string option;
    std::string loss;
};

// The lock-out options that `after` puts in effect and `before` does not, among the bytes flagged in
// `written`; before = nullopt when the chip's bytes are unknown: every lock-out option in effect counts.
// The descriptions tell which options are lock-outs (TFuseRecord::Lockout), so this holds for every
// processor. The bytes left unwritten keep the chip's values, `before`'s when it is known. An option
// whose loss `before` has already suffered in the same byte (one external crystal for another, the
// memory locked further) loses nothing more and does not count.
std::vector<LockoutRisk> lockoutRisks(const FuseStream& options, const std::optional<FuseBytes>& before,
                                      const FuseBytes& after, const FuseWriteFlags& written);

// One line per risk, naming the byte, the option and what is lost; "" for none.
std::string lockoutMessage(const std::vector<LockoutRisk>& risks);

} // namespace kestrane
