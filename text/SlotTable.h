#pragma once
// Short texts made once and copied many times, as a listing copies a group's line or item
// under each of its members: each text in a slot of Slot bytes, the slots side by side in
// one table and the text's length in the slot's last byte. A copy moves the whole slot, one
// fixed-size move that the compiler makes in place of a call, and the length says how far
// the copy counts; so the place copied to needs room for Slot bytes, of which only the
// text's length is kept. The table begins on a cache line, so that a slot of up to 64
// bytes lies within one line, and so do slots that share an aligned group of Slot*2^n bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

template <std::size_t Slot> class TSlotTable {
    static_assert(Slot >= 2 && Slot <= 256, "the last byte holds the length");
    static_assert((Slot & (Slot - 1)) == 0, "slots tile the cache lines");

public:
    static constexpr std::size_t SlotSize = Slot;
    static constexpr std::size_t MaxLength = Slot - 1;

    // Appends Text as the next slot (numbered from 0); false, and nothing added, when it is
    // longer than MaxLength.
    bool Add(std::string_view text) {
        if (text.size() > MaxLength) return false;
        while (Lines.size() * LineSize < (Count + 1) * Slot)
            Lines.emplace_back();
        char* slot = At(Count++);
        std::memcpy(slot, text.data(), text.size());
        slot[Slot - 1] = static_cast<char>(text.size());
        return true;
    }

    std::size_t Size() const { return Count; }
    void Reserve(std::size_t count) { Lines.reserve((count * Slot + LineSize - 1) / LineSize); }
    void Clear() {
        Lines.clear();
        Count = 0;
    }

    // The length and the text of slot K (K below Size()).
    std::size_t Length(std::size_t k) const { return static_cast<std::uint8_t>(At(k)[Slot - 1]); }
    std::string_view View(std::size_t k) const { return {At(k), Length(k)}; }

    // Copies slot K whole to At, which has room for Slot bytes, and gives the end of its
    // text there.
    char* CopyWhole(std::size_t k, char* at) const {
        const char* slot = At(k);
        std::memcpy(at, slot, Slot);
        return at + static_cast<std::uint8_t>(slot[Slot - 1]);
    }

private:
    static constexpr std::size_t LineSize = 64;
    struct alignas(LineSize) TLine {
        char Bytes[LineSize]{};
    };
    char* At(std::size_t k) { return reinterpret_cast<char*>(Lines.data()) + k * Slot; }
    const char* At(std::size_t k) const {
        return reinterpret_cast<const char*>(Lines.data()) + k * Slot;
    }

    std::vector<TLine> Lines;
    std::size_t Count = 0;
};
