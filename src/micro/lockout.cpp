#include "micro/lockout.h"

#include "micro/fuselist.h"

#include <algorithm>
#include <utility>

namespace kestrane {

namespace {

constexpr std::string_view WarningMark = "(!) ";

// What a lock-out option's warning gives when a description carries none of its own.
constexpr std::string_view UnnamedLoss = "can cut the chip off from its programmer";

// Runs of blanks as one: option texts are padded to fill the fuse list's lines.
std::string squeezed(std::string_view text)
{
    std::string out;
    for (const char c : text)
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The named byte whose bits the option is shown by, if any.
std::optional<FuseByteIndex> byteOf(const TFuseRecord& record)
{
    for (const FuseByte& byte : FuseByteTable)
        for (int k = 0; k < MatchAlternatives; ++k)
            if ((record.MatchCare[k][byte.index] & 0xFF) != 0 || (record.ExclCare[byte.index] & 0xFF) != 0)
                return byte.index;
    return std::nullopt;
}

LockoutRisk riskOf(const TFuseRecord& record, FuseByteIndex byte)
{
    const std::string_view text = record.Description;
    const std::size_t warning = text.find(WarningMark);
    std::string loss = warning == std::string_view::npos ? std::string(UnnamedLoss)
                                                         : squeezed(text.substr(warning + WarningMark.size()));
    return {byte, squeezed(text.substr(0, warning)), std::move(loss)};
}

} // namespace

std::vector<LockoutRisk> lockoutRisks(const FuseStream& options, const std::optional<FuseBytes>& before,
                                      const FuseBytes& after, const FuseWriteFlags& written)
{
    // What the chip holds once the written bytes are on it.
    FuseBytes result = after;
    if (before)
        for (const FuseByte& byte : FuseByteTable)
            if (!written[byte.index])
                result[byte.index] = (*before)[byte.index];

    // The lock-outs in effect for the bytes, each with its byte.
    const auto inEffect = [&options](const FuseBytes& bytes) {
        std::vector<std::pair<const TFuseRecord*, FuseByteIndex>> found;
        for (const TFuseRecord& record : options) {
            if (!record.Lockout || !showsChosenValue(record.Description) || !isOptionShown(record, bytes))
                continue;
            if (const std::optional<FuseByteIndex> byte = byteOf(record))
                found.emplace_back(&record, *byte);
        }
        return found;
    };
    std::vector<LockoutRisk> already;
    if (before)
        for (const auto& [record, byte] : inEffect(*before))
            already.push_back(riskOf(*record, byte));

    std::vector<LockoutRisk> risks;
    for (const auto& [record, byte] : inEffect(result)) {
        if (!written[byte])
            continue;
        LockoutRisk risk = riskOf(*record, byte);
        // One crystal for another, or memory locked further, loses nothing the chip has not lost.
        const bool lost = std::any_of(already.begin(), already.end(), [&risk](const LockoutRisk& known) {
            return known.byte == risk.byte && known.loss == risk.loss;
        });
        if (!lost)
            risks.push_back(std::move(risk));
    }
    return risks;
}

std::string lockoutMessage(const std::vector<LockoutRisk>& risks)
{
    std::string message;
    for (const LockoutRisk& risk : risks) {
        if (!message.empty())
            message += '\n';
        message += std::string(fuseByte(risk.byte).caption) + ": " + risk.option + " - " + risk.loss;
    }
    return message;
}

} // namespace kestrane
