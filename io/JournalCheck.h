#pragma once
// The integers and the check of the journals' layouts (io/Journal.h, io/SuperJournal.h).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace journal_check {

inline void PutInt(std::uint8_t* at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint64_t GetInt(const std::uint8_t* at) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return v;
}

// A check over bytes fed in pieces of any size, eight bytes at a time: it tells a journal
// cut short or mixed from two writes from a whole one. It is no protection against anyone
// who forges a journal; whoever can write the journal can write the file.
class TCheck {
public:
    explicit TCheck(std::uint64_t tag) : Hash(tag ^ 0xCBF29CE484222325u) {}
    void Add(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        Count += size;
        if (Pending > 0) { // complete the word begun by the piece before
            const std::size_t n = std::min(size, 8 - Pending);
            std::memcpy(Word + Pending, p, n);
            Pending += n;
            p += n;
            size -= n;
            if (Pending < 8) return;
            Flush();
        }
        for (; size >= 8; p += 8, size -= 8)
            Mix(GetInt(p));
        std::memcpy(Word, p, size);
        Pending = size;
    }
    // The check of everything added; call it once, at the end.
    std::uint64_t Value() {
        if (Pending > 0) {
            std::memset(Word + Pending, 0, 8 - Pending);
            Flush();
        }
        Mix(Count);
        std::uint64_t h = Hash;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDu;
        h ^= h >> 33;
        return h;
    }

private:
    void Mix(std::uint64_t w) {
        Hash = (Hash ^ w) * 0x100000001B3u;
        Hash ^= Hash >> 29;
    }
    void Flush() {
        Mix(GetInt(Word));
        Pending = 0;
    }
    std::uint64_t Hash;
    std::uint64_t Count = 0;
    std::uint8_t Word[8] = {};
    std::size_t Pending = 0;
};

} // namespace journal_check
