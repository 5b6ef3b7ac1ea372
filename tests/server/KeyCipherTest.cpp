/*
 * Checks a text cipher that subtracts the key's characters from the text's, repeating the key as
 * needed, and its inverse. Encrypting also prints a warning when the key in effect is a single
 * character, so most tests run the call through WithOutput and compare both the result and the
 * printed text. The last test tries random pairs and checks only lengths and round trips.
 */
#include "server/KeyCipher.h"

#include "cli/ConsoleOutput.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const std::string Warning = "**WARNING** Security weak, key should be more than one character!\r\n";

// The result of f and what it wrote to standard output.
template <class F> std::pair<std::string, std::string> WithOutput(F f) {
    testing::internal::CaptureStdout();
    const std::string result = f();
    // The output is buffered, so it has to be flushed while the capture is still on.
    FlushOutput();
    return {result, testing::internal::GetCapturedStdout()};
}

TEST(KeyCipher, SubtractsTheKeyCyclicallyAndWraps) {
    // The literal is split because \x05 would otherwise take the a and b as further hex digits.
    const ShortStr<255> text(std::string("\x01\x05"
                                         "ab",
                                         4));
    const auto [enc, out] = WithOutput([&] { return EncryptText(text, "\x02\x01").Str(); });
    // Byte by byte: 0x01 - 2 wraps to 0xFF, 0x05 - 1 is 0x04, then the key starts again and 'a' -
    // 2 is '_', 'b' - 1 is 'a'.
    EXPECT_EQ(enc, std::string("\xFF\x04"
                               "_a",
                               4));
    EXPECT_EQ(out, "");
    EXPECT_EQ(DecryptText(enc, "\x02\x01"), text);
}

TEST(KeyCipher, OneCharacterKeyInEffectWarnsOnEveryCall) {
    // The key is cut to the text's length, so a one-character text draws the warning.
    for (int call = 0; call < 2; ++call) {
        const auto [enc, out] = WithOutput([] { return EncryptText("z", "xyz").Str(); });
        EXPECT_EQ(enc, std::string(1, 'z' - 'x'));
        EXPECT_EQ(out, Warning);
    }
    const auto [enc, out] = WithOutput([] { return EncryptText("abc", "\x01").Str(); });
    EXPECT_EQ(enc, "`ab");
    EXPECT_EQ(out, Warning);
    // Decrypting never warns.
    const auto [dec, quiet] = WithOutput([] { return DecryptText("`ab", "\x01").Str(); });
    EXPECT_EQ(dec, "abc");
    EXPECT_EQ(quiet, "");
}

TEST(KeyCipher, EmptyTextOrKeyGivesEmptyTextSilently) {
    // A plain pair, not a structured binding: clang 14 cannot capture bindings in a lambda.
    for (const auto& row : {std::pair{"abc", ""}, {"", "key"}, {"", ""}}) {
        const auto [enc, out] =
            WithOutput([&] { return EncryptText(row.first, row.second).Str(); });
        EXPECT_EQ(enc, "");
        EXPECT_EQ(out, "");
        EXPECT_EQ(DecryptText(row.first, row.second), "");
    }
}

TEST(KeyCipher, DecryptUndoesEncryptForRandomTextsAndKeys) {
    // The fixed seed repeats the same pairs in every run. Bytes include 0, and a key may be longer
    // than its text.
    std::mt19937 rng(1992);
    std::uniform_int_distribution<int> byte(0, 255), len(1, 255);
    testing::internal::CaptureStdout(); // one-character keys warn
    for (int round = 0; round < 500; ++round) {
        std::string t(static_cast<std::size_t>(len(rng)), '\0'),
            k(static_cast<std::size_t>(len(rng)), '\0');
        for (char& c : t)
            c = static_cast<char>(byte(rng));
        for (char& c : k)
            c = static_cast<char>(byte(rng));
        const ShortStr<255> enc = EncryptText(t, k);
        ASSERT_EQ(enc.Length(), t.size());
        ASSERT_EQ(DecryptText(enc, k), t) << "round " << round;
    }
    FlushOutput();
    testing::internal::GetCapturedStdout();
}

} // namespace
