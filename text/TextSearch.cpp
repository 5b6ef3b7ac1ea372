/*
 * Byte-wise substring tests and a memory comparison, with empty input settled before any library
 * call.
 */
#include "text/TextSearch.h"

#include <cstring>

bool Contains(const ShortStr<255>& sub, const ShortStr<255>& s) {
    return !sub.Empty() && s.View().find(sub.View()) != std::string_view::npos;
}

bool ContainsZ(const char* s, const char* sub) {
    // strstr finds an empty sub in every text, so that case is refused first.
    if (s == nullptr || sub == nullptr || *sub == '\0') return false;
    return std::strstr(s, sub) != nullptr;
}

bool MemEqual(const void* a, const void* b, std::uint16_t len) {
    return len == 0 || std::memcmp(a, b, len) == 0;
}
