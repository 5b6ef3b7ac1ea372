/*
 * Scrambles and restores a text by one shared routine that runs the repeating key over it; the two
 * directions differ in the sign passed, so a change to the key handling affects both alike.
 */
#include "server/KeyCipher.h"

#include "cli/ConsoleOutput.h"

#include <algorithm>
#include <cstdint>

namespace {

// Adds sign * key byte to every text byte, the key cut to the text's length.
ShortStr<255> ApplyKey(const ShortStr<255>& text, const ShortStr<255>& key, int sign) {
    if (text.Empty() || key.Empty()) return {};
    const std::size_t k = std::min(key.Length(), text.Length());
    ShortStr<255> r = text;
    for (std::size_t i = 0; i < text.Length(); ++i)
        r[i] = static_cast<char>(static_cast<std::uint8_t>(text.Byte(i) + sign * key.Byte(i % k)));
    return r;
}

} // namespace

ShortStr<255> EncryptText(const ShortStr<255>& text, const ShortStr<255>& key) {
    if (!text.Empty() && !key.Empty() && std::min(key.Length(), text.Length()) == 1)
        WriteLine("**WARNING** Security weak, key should be more than one character!");
    return ApplyKey(text, key, -1);
}

ShortStr<255> DecryptText(const ShortStr<255>& text, const ShortStr<255>& key) {
    return ApplyKey(text, key, +1);
}
