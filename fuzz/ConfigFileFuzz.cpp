// Configuration files: a group and a key from the front of the input, the rest as the
// file; ReadValue against the header's rules applied to the file's lines (as ReadLine
// cuts them: the record file's fuzz target checks that part).

#include "FuzzSupport.h"
#include "server/ConfigFile.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>
#include <vector>

namespace {

struct TAnswer {
    bool Found = false;
    std::string Value;
    std::int32_t Pos = 0;
};

std::string Strip(std::string_view s) {
    const std::size_t from = s.find_first_not_of(' ');
    if (from == std::string_view::npos) return {};
    return std::string(s.substr(from, s.find_last_not_of(' ') - from + 1));
}

// What the header says the lookup answers; nothing when it leaves the case open (a group
// header without "]" names no group it defines).
std::optional<TAnswer> Expected(const ShortStr<255>& fileName, std::string_view group,
                                std::string_view key) {
    TRecFile f;
    f.Init(fileName, ModeReadDenyWrite, 1, 0, NoTimeout);
    FUZZ_CHECK(f.Open());
    std::optional<std::string> curGroup = "";
    std::optional<TAnswer> answer = TAnswer{};
    ShortStr<255> piece;
    while (f.ReadLine(piece)) {
        const std::string_view line = piece.View();
        if (!line.empty() && (line[0] == '#' || line[0] == ';')) continue;
        if (!line.empty() && line[0] == '[') {
            const std::size_t close = line.find(']');
            curGroup.reset();
            if (close != std::string_view::npos) curGroup = std::string(line.substr(1, close - 1));
            if (!key.empty()) continue;
            answer = TAnswer{true, "--Group found--", f.FilePos()};
            break;
        }
        const std::size_t colon = line.find(':');
        const bool keyed = colon != std::string_view::npos && colon > 0;
        if ((keyed ? line.substr(0, colon) : std::string_view()) != key) continue;
        if (!group.empty() && !curGroup) {
            answer.reset();
            break;
        }
        if (!group.empty() && group != *curGroup) continue;
        answer = TAnswer{true, Strip(keyed ? line.substr(colon + 1) : line), f.FilePos()};
        break;
    }
    f.Close();
    return answer;
}

// Keys to look up besides the input's own: those of the first and the last line of the
// file that holds a ":" after its first character (only probes, so a rough cut will do).
std::vector<std::string> KeysIn(std::string_view file) {
    std::vector<std::string> keys;
    for (std::size_t from = 0; from < file.size();) {
        const std::size_t end = std::min(file.find('\n', from), file.size());
        const std::string_view line = file.substr(from, end - from);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && colon > 0) {
            if (keys.size() == 2) keys.pop_back();
            keys.emplace_back(line.substr(0, colon));
        }
        from = end + 1;
    }
    return keys;
}

void CheckLookup(const ShortStr<255>& group, const ShortStr<255>& key) {
    constexpr std::int32_t Untouched = -7;
    TConfigFile cfg;
    cfg.Init(fuzz::ScratchName("test.cfg"));
    cfg.LastPos = Untouched;
    const ShortStr<255> value = cfg.ReadValue(group, key);
    FUZZ_CHECK(!cfg.IsOpen());
    const std::optional<TAnswer> want = Expected(fuzz::ScratchName("test.cfg"), group, key);
    if (!want) return;
    FUZZ_CHECK(value == want->Value);
    FUZZ_CHECK(cfg.LastPos == (want->Found ? want->Pos : Untouched));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const ShortStr<255> group(in.ConsumeRandomLengthString(255));
    const ShortStr<255> key(in.ConsumeRandomLengthString(255));
    const std::string file = in.ConsumeRemainingBytesAsString();
    fuzz::WriteFile(fuzz::ScratchDir() / "test.cfg", file);

    TConfigFile missing;
    missing.Init(fuzz::ScratchName("missing.cfg"));
    missing.LastPos = 5;
    FUZZ_CHECK(missing.ReadValue(group, key).Empty() && missing.LastPos == 5);

    CheckLookup(group, key);
    for (const std::string& k : KeysIn(file))
        CheckLookup(group, k);
    return 0;
}
