#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kestrane {

// A hash index of 64-bit entries (line or section numbers) whose names live with their owner:
// the owner hashes and compares, the index keeps eight bytes a slot. Open addressing with linear
// probing; erased entries leave a mark until the next growth.
class NameIndex {
public:
    using Entry = std::uint64_t;

    // The entry for which matches(entry) holds, among those stored under hash.
    template <class Matches>
    std::optional<Entry> find(std::uint64_t hash, Matches&& matches) const
    {
        if (slots_.empty())
            return std::nullopt;
        for (std::size_t i = slotOf(hash);; i = (i + 1) & mask()) {
            const Entry entry = slots_[i];
            if (entry == Empty)
                return std::nullopt;
            if (entry != Erased && matches(entry))
                return entry;
        }
    }

    // hashOf(entry) gives the hash of an entry already stored, for growing.
    template <class HashOf>
    void insert(std::uint64_t hash, Entry entry, HashOf&& hashOf)
    {
        if ((used_ + 1) * 2 > slots_.size())
            grow(hashOf);
        std::size_t i = slotOf(hash);
        while (slots_[i] != Empty && slots_[i] != Erased)
            i = (i + 1) & mask();
        if (slots_[i] == Empty)
            ++used_;
        slots_[i] = entry;
    }

    void erase(std::uint64_t hash, Entry entry)
    {
        if (slots_.empty())
            return;
        for (std::size_t i = slotOf(hash); slots_[i] != Empty; i = (i + 1) & mask()) {
            if (slots_[i] == entry) {
                slots_[i] = Erased;
                return;
            }
        }
    }

private:
    static constexpr Entry Empty = ~Entry{0};
    static constexpr Entry Erased = ~Entry{0} - 1;

    std::size_t mask() const { return slots_.size() - 1; }

    // The high bits of a multiplicative hash: every bit of the name's hash counts.
    std::size_t slotOf(std::uint64_t hash) const
    {
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    template <class HashOf>
    void grow(HashOf&& hashOf)
    {
        std::size_t live = 0;
        for (const Entry entry : slots_)
            live += entry != Empty && entry != Erased;
        std::size_t size = 16;
        int bits = 4;
        while (size < (live + 1) * 4) { // half full at most, so growing stays rare
            size *= 2;
            ++bits;
        }
        std::vector<Entry> old(size, Empty);
        std::swap(old, slots_);
        shift_ = 64 - bits;
        used_ = 0;
        for (const Entry entry : old) {
            if (entry != Empty && entry != Erased)
                insert(hashOf(entry), entry, hashOf);
        }
    }

    std::vector<Entry> slots_;
    std::size_t used_ = 0; // slots not empty, erased ones included
    int shift_ = 64;
};

} // namespace kestrane
