#include "micro/chipbytes.h"

#include <algorithm>

namespace kestrane {

namespace {

bool addresses(const TFuseRecord& option, FuseByteIndex byte)
{
    const auto low = [](std::int32_t mask) { return mask & 0xFF; };
    for (int alternative = 0; alternative < MatchAlternatives; ++alternative)
        if (low(option.MatchCare[alternative][byte]) != 0)
            return true;
    return low(option.ExclCare[byte]) != 0 || low(option.ClickSet[byte]) != 0 || low(option.ClickKeep[byte]) != 0xFF;
}

} // namespace

std::vector<FuseByteIndex> chipBytes(const ProcessorDescription& description)
{
    std::vector<FuseByteIndex> bytes;
    for (const FuseByteIndex byte : ShownFuseOrder) {
        const bool present = byte == FuseBoot
                             || std::any_of(description.options.begin(),
                                            description.options.end(),
                                            [&](const TFuseRecord& option) { return addresses(option, byte); });
        if (present)
            bytes.push_back(byte);
    }
    if (bytes.size() == 1)
        return {FuseHigh, FuseLow, FuseBoot};
    return bytes;
}

} // namespace kestrane
