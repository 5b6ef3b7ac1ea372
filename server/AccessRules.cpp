#include "server/AccessRules.h"

#include "io/LineReader.h"
#include "io/RecFile.h"
#include "text/NameMatch.h"
#include "text/NumberText.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view ConfigFileName = "zarnd.cfg";
constexpr std::string_view SectionLine = "[accessrules]";
// The line reader hands out pieces of at most 255 characters. After "a:" or "d:" such a
// piece holds at most this many elements that count (two characters and a ";" each, the
// last one without its ";").
constexpr std::size_t MostElements = (255 - 2 + 1) / 3;

ShortStr<255> AddressText(const TConnRec& conn) {
    ShortStr<255> text = IntToStr(conn.ClientAddr[0], 0);
    for (int k = 1; k < 4; ++k)
        text = text + "." + IntToStr(conn.ClientAddr[k], 0);
    return text;
}

// The first byte of [P, End) that is Stop, or End. Eight bytes are looked at in one step:
// the runs between separators are short, and memchr spends more on each call than on
// their bytes.
const char* Find(const char* p, const char* end, char stop) {
    constexpr std::uint64_t Ones = 0x0101010101010101, Low7 = 0x7f7f7f7f7f7f7f7f, High = ~Low7;
    constexpr bool Little = std::endian::native == std::endian::little;
    const std::uint64_t pattern = Ones * static_cast<unsigned char>(stop);
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t x = word ^ pattern; // a zero byte where Stop is
        // The high bit of each zero byte of X. The short form also marks a byte of 0x01 that
        // stands above a zero byte (the borrow runs upward), so only its lowest mark is sure:
        // enough where the lowest byte comes first in memory. A big-endian word, whose
        // highest byte comes first, takes the form that marks the zero bytes alone.
        const std::uint64_t zeros =
            Little ? (x - Ones) & ~x & High : ~(((x & Low7) + Low7) | x | Low7);
        if (zeros != 0) return p + (Little ? std::countr_zero(zeros) : std::countl_zero(zeros)) / 8;
    }
    while (p != end && *p != stop)
        ++p;
    return p;
}

std::string_view Between(const char* from, const char* to) {
    return std::string_view(from, static_cast<std::size_t>(to - from));
}

// One rule line, split by a single walk over its bytes: each element is split off once,
// the u items are matched on the way, and nothing is copied. The views point into the
// line and live as long as it does.
class TRuleLine {
public:
    // Walks Line, which starts with "a:" or "d:", for the user name User.
    void Split(std::string_view line, std::string_view user) {
        FApplies = false;
        FText = {};
        FAddressLists = 0;
        const char* p = line.data() + 2;
        const char* const end = line.data() + line.size();
        for (;;) {
            const char* const stop = Find(p, end, ';');
            if (stop - p >= 2) Take(p, stop, user); // empty and one-character elements go
            if (stop == end) return;
            p = stop + 1;
        }
    }

    // Whether one of its u items matches the user name.
    bool Applies() const { return FApplies; }
    // Its last w value; empty without one.
    std::string_view Text() const { return FText; }

    // Whether one of its i items matches Address. Every one that does decides the same way,
    // so the first settles it.
    bool AddressMatches(std::string_view address) const {
        for (std::size_t k = 0; k < FAddressLists; ++k)
            if (AnyItemMatches(FAddresses[k], address)) return true;
        return false;
    }

private:
    // Files the element [P, End) (two characters at least) under its kind.
    void Take(const char* p, const char* end, std::string_view user) {
        const char kind = *p;
        if (kind != 'u' && kind != 'w' && kind != 'i') return; // g, t, n and unknown kinds
        // The text after the first ":", or the whole element without one; nearly always the
        // colon follows the kind letter.
        const char* value = p + 2;
        if (p[1] != ':') {
            const char* const colon = Find(p, end, ':');
            value = colon == end ? p : colon + 1;
        }
        const std::string_view text = Between(value, end);
        if (kind == 'u') {
            if (!FApplies) FApplies = AnyItemMatches(text, user);
        } else if (kind == 'w') {
            FText = text;
        } else if (FAddressLists < FAddresses.size()) {
            FAddresses[FAddressLists++] = text;
        }
    }

    // Whether one of the non-empty items of List (a view into the line), separated by ",",
    // matches Name. The items after a match are not looked at.
    bool AnyItemMatches(std::string_view list, std::string_view name) const {
        const char* p = list.data();
        const char* const end = p + list.size();
        for (;;) {
            const char* const stop = Find(p, end, ',');
            if (stop != p && WholeWildcardMatch(name, Between(p, stop))) return true;
            if (stop == end) return false;
            p = stop + 1;
        }
    }

    bool FApplies = false;
    std::string_view FText;
    std::size_t FAddressLists = 0;
    std::array<std::string_view, MostElements> FAddresses; // its i values, in line order
};

} // namespace

std::uint8_t CheckAccessRules(TConnRec& conn) {
    const ShortStr<255> address = AddressText(conn);
    TRecFile f;
    f.Init(ConfigFileName, ModeReadDenyWrite, 1, 0, NoTimeout);
    // No change of ours ever journals zarnd.cfg, so there is no journal to look for. A missing
    // file is refused by the open at once, with no wait: no question before it either.
    f.SetLooksForJournal(false);
    if (!f.Open()) return 0;

    // A read error ends the file for us just as its end does.
    TLineReader reader(f);
    std::string_view line;
    bool inSection = false;
    while (!inSection && reader.ReadLine(line) == TLineRead::lrLine)
        inSection = line == SectionLine;

    bool denied = false;
    TRuleLine rule;
    const std::string_view user = conn.ConnUserName;
    while (inSection && reader.ReadLine(line) == TLineRead::lrLine &&
           (line.empty() || line[0] != '[')) {
        if (line.size() < 2 || line[1] != ':' || (line[0] != 'a' && line[0] != 'd')) continue;
        rule.Split(line, user);
        if (!rule.Applies()) continue;
        conn.RuleText = rule.Text();
        if (rule.AddressMatches(address)) denied = line[0] == 'd';
    }
    f.Close();
    return denied ? AddrDenied : 0;
}
