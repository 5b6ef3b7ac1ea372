// The parameter parser: the input split at NUL bytes into arguments (an empty one among
// them), parsed with "-" or "/" as option starts and with "-" alone, and each result
// compared with the header's rules applied word by word.

#include "FuzzSupport.h"
#include "cli/Params.h"

#include <span>
#include <string>
#include <vector>

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The words of the arguments: an empty argument is one empty word; otherwise the runs of
// characters other than control characters (codes 1 to 31), blanks included, whole.
std::vector<std::string> Words(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    for (const std::string& arg : args) {
        if (arg.empty()) words.emplace_back();
        std::size_t i = 0;
        while (i < arg.size()) {
            while (i < arg.size() && static_cast<unsigned char>(arg[i]) < 32)
                ++i;
            std::size_t j = i;
            while (j < arg.size() && static_cast<unsigned char>(arg[j]) >= 32)
                ++j;
            if (j > i) words.push_back(arg.substr(i, j - i));
            i = j;
        }
    }
    return words;
}

struct TExpected {
    std::vector<std::string> Main; // whole, as MainArgs holds them
    bool On[26] = {};
    std::string Value[26];
    std::vector<std::string> Options, Ignored;
};

TExpected Expected(const std::vector<std::string>& words, TOptionStart start) {
    TExpected e;
    bool ended = false;
    for (const std::string& w : words) {
        const bool slashStarts = start == TOptionStart::osDashOrSlash;
        const bool optionStart = !w.empty() && (w[0] == '-' || (slashStarts && w[0] == '/'));
        if (!ended && w == "--") {
            ended = true;
        } else if (!ended && optionStart &&
                   !(w[0] == '-' && w.size() > 1 && w[1] >= '0' && w[1] <= '9')) {
            if (w.size() < 2 || !IsLetter(w[1])) {
                e.Ignored.push_back(w);
                continue;
            }
            const int letter = (w[1] & ~0x20) - 'A';
            e.On[letter] = true;
            e.Value[letter] = w.substr(2, 64);
            e.Options.push_back(w);
        } else {
            e.Main.push_back(w);
        }
    }
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    const std::vector<std::string> words = Words(args);
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    for (const TOptionStart start : {TOptionStart::osDashOrSlash, TOptionStart::osDashOnly}) {
        const TExpected want = Expected(words, start);
        // A tenth positional parameter ends the process by design, so the parse is told to
        // count it and go on; the parameters past the ninth are then dropped.
        const TParams params(std::span<const char* const>(argv), false, start);

        FUZZ_CHECK(params.MainCount == static_cast<std::int32_t>(want.Main.size()));
        for (std::size_t k = 0; k < want.Main.size() && k < MaxMainParams; ++k) {
            FUZZ_CHECK(params.MainParam[k + 1] == want.Main[k].substr(0, 64));
            FUZZ_CHECK(params.MainArgs[k] == want.Main[k]);
        }
        for (int letter = 0; letter < 26; ++letter) {
            const char upper = static_cast<char>('A' + letter);
            const char lower = static_cast<char>('a' + letter);
            FUZZ_CHECK(params.On(upper) == want.On[letter] && params.On(lower) == want.On[letter]);
            FUZZ_CHECK(params.Value(upper) == want.Value[letter] &&
                       params.Value(lower) == want.Value[letter]);
        }
        FUZZ_CHECK(params.OptionArgs == want.Options);
        FUZZ_CHECK(params.IgnoredArgs == want.Ignored);
    }
    return 0;
}
