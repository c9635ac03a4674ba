#include "micro/fusepicker.h"

#include "micro/clock.h"

#include <utility>

namespace kestrane {

void FusePicker::load(const std::string& path)
{
    load(loadDescriptionFile(path));
}

void FusePicker::load(ProcessorDescription description)
{
    description_ = std::move(description);
    bytes_.fill(255);
    rebuild();
}

void FusePicker::clear()
{
    description_.options.clear();
    rebuild();
}

bool FusePicker::click(int line)
{
    const std::optional<FuseBytes> after = bytesAfterClick(line);
    if (after)
        bytes_ = *after;
    rebuild();
    return after.has_value();
}

std::optional<FuseBytes> FusePicker::bytesAfterClick(int line) const
{
    if (line < 0 || static_cast<std::size_t>(line) >= list_.lineMap.size())
        return std::nullopt;
    FuseBytes after = bytes_;
    applyClick(description_.options.at(static_cast<std::size_t>(list_.lineMap[static_cast<std::size_t>(line)])), after);
    return after;
}

void FusePicker::setBytes(const FuseBytes& bytes)
{
    bytes_ = bytes;
    rebuild();
}

void FusePicker::rebuild()
{
    list_ = buildFuseList(description_.options, bytes_);
    clock_ = selectedClock(description_.options, bytes_);
}

} // namespace kestrane
