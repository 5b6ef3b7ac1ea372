// Message files: the input as a file (optionally repeated, so that the text pool can run
// full), loaded and read back message by message against the header's rules applied to
// the file's lines (as ReadLine cuts them: the record file's fuzz target checks that part).

#include "FuzzSupport.h"
#include "io/RecFile.h"
#include "server/MessageFile.h"
#include "text/NumberText.h"

#include <algorithm>
#include <array>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using TTexts = std::array<std::optional<std::string>, TMessageFile::MaxNumber + 1>;

std::string Strip(std::string_view s) {
    const std::size_t from = s.find_first_not_of(' ');
    if (from == std::string_view::npos) return {};
    return std::string(s.substr(from, s.find_last_not_of(' ') - from + 1));
}

TTexts Expected(const ShortStr<255>& fileName, std::vector<std::uint16_t>& named) {
    TTexts texts;
    std::size_t used = 0;
    TRecFile f;
    f.Init(fileName, ModeReadDenyWrite, 1, 0, NoTimeout);
    FUZZ_CHECK(f.Open());
    ShortStr<255> piece;
    while (f.ReadLine(piece)) {
        const std::string_view line = piece.View();
        if (line.empty() || line[0] < '0' || line[0] > '7') continue;
        const std::size_t blank = std::min(line.find(' '), line.size());
        const std::string text = Strip(line.substr(blank));
        const std::int32_t n = StrToInt(line.substr(0, std::min<std::size_t>(blank, 3)));
        FUZZ_CHECK(n >= 0 && n <= TMessageFile::MaxNumber);
        named.push_back(static_cast<std::uint16_t>(n));
        if (text.size() > TMessageFile::PoolSize - used) continue; // dropped whole
        texts[static_cast<std::size_t>(n)] = text.empty() ? std::nullopt : std::optional(text);
        used += text.size();
    }
    f.Close();
    return texts;
}

void CheckText(const TMessageFile& messages, const TTexts& texts, std::uint16_t n) {
    const ShortStr<255> text = messages.MessageText(n);
    if (n < texts.size() && texts[n])
        FUZZ_CHECK(text == *texts[n]);
    else
        FUZZ_CHECK(text == "Message #" + (n < 1000 ? IntToStr(n, 3) : "Err") + " is missing!");
}

// Every defined text, every other entry empty (Len 0), and the texts and plus forms of the
// numbers the file names and of a few fixed ones: placeholders are costly to build under
// the fuzzer's instrumentation.
void CheckTexts(const TMessageFile& messages, const TTexts& texts,
                const std::vector<std::uint16_t>& named) {
    for (std::uint16_t n = 0; n <= TMessageFile::MaxNumber; ++n) {
        if (texts[n])
            CheckText(messages, texts, n);
        else
            FUZZ_CHECK(messages.Entries[n].Len == 0);
    }
    for (const std::uint16_t n : named) {
        CheckText(messages, texts, n);
        std::string plus = messages.MessageText(n).Str();
        std::replace(plus.begin(), plus.end(), ' ', '+');
        FUZZ_CHECK(messages.MessageTextPlus(n) == plus);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int repeats = in.ConsumeBool() ? in.ConsumeIntegralInRange(2, 64) : 1;
    const std::string once = in.ConsumeRemainingBytesAsString();
    std::string content;
    for (int i = 0; i < repeats; ++i)
        content += once;
    fuzz::WriteFile(fuzz::ScratchDir() / "msg.txt", content);

    static const auto messages = std::make_unique<TMessageFile>();
    FUZZ_CHECK(messages->Load(fuzz::ScratchName("msg.txt")));
    std::vector<std::uint16_t> named{5, 799, 800, 999, 1000, 65535};
    const TTexts texts = Expected(fuzz::ScratchName("msg.txt"), named);
    CheckTexts(*messages, texts, named);
    // A file that is not there changes nothing.
    FUZZ_CHECK(!messages->Load(fuzz::ScratchName("missing.txt")));
    for (const std::uint16_t n : named)
        CheckText(*messages, texts, n);
    return 0;
}
