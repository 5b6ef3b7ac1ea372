#pragma once
// Text collected at the end of one growing buffer, for code that writes millions of small
// pieces: besides appending, it gives room to fill in place (Room, then Used with the end of
// what was filled), where a string would first fill the room with zeros. A slot of
// text/SlotTable.h copied whole needs such room, more than it keeps.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class TTextBuffer {
public:
    std::size_t size() const { return Size; }
    bool empty() const { return Size == 0; }
    const char* data() const { return Data.get(); }
    std::string_view View() const { return {Data.get(), Size}; }
    void clear() { Size = 0; }
    void pop_back() { --Size; }
    void reserve(std::size_t capacity) {
        if (capacity > Capacity) Grow(capacity);
    }

    TTextBuffer& append(std::string_view text) {
        std::memcpy(Room(text.size()), text.data(), text.size());
        Size += text.size();
        return *this;
    }
    TTextBuffer& operator+=(char c) {
        *Room(1) = c;
        ++Size;
        return *this;
    }
    TTextBuffer& operator+=(std::string_view text) { return append(text); }

    // Room for Size more bytes at the end, valid until the next call that adds to the
    // buffer; Used(End) then keeps what was filled up to End (at most the room's end).
    char* Room(std::size_t size) {
        if (Capacity - Size < size) Grow(Size + size);
        return Data.get() + Size;
    }
    void Used(const char* end) { Size = static_cast<std::size_t>(end - Data.get()); }

private:
    void Grow(std::size_t atLeast) {
        std::size_t capacity = Capacity < 256 ? 256 : Capacity * 2;
        if (capacity < atLeast) capacity = atLeast;
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (Size > 0) std::memcpy(data.get(), Data.get(), Size);
        Data = std::move(data);
        Capacity = capacity;
    }

    std::unique_ptr<char[]> Data;
    std::size_t Size = 0, Capacity = 0;
};
