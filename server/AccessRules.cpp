#include "server/AccessRules.h"

#include "io/LineReader.h"
#include "io/RecFile.h"
#include "text/NameMatch.h"
#include "text/NumberText.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view ConfigFileName = "zarnd.cfg";
constexpr std::string_view SectionLine = "[accessrules]";

ShortStr<255> AddressText(const TConnRec& conn) {
    ShortStr<255> text = IntToStr(conn.ClientAddr[0], 0);
    for (int k = 1; k < 4; ++k)
        text = text + "." + IntToStr(conn.ClientAddr[k], 0);
    return text;
}

// Calls each(piece) for every non-empty piece of text between separators, until each
// returns false.
template <class TEach> void ForEachPiece(std::string_view text, char separator, TEach each) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(separator), text.size());
        const std::string_view piece = text.substr(0, end);
        if (!piece.empty() && !each(piece)) return;
        if (end == text.size()) return;
        text.remove_prefix(end + 1);
    }
}

// Calls each(element) for every element of a rule's text that counts: two characters at
// least. Its kind is its first character.
template <class TEach> void ForEachElement(std::string_view rule, TEach each) {
    ForEachPiece(rule, ';',
                 [&](std::string_view element) { return element.size() < 2 || each(element); });
}

// The text after the element's first ":", or the whole element without one. Only the
// elements that take effect need it, so it is not worked out for the others.
std::string_view ValueOf(std::string_view element) {
    if (element[1] == ':') return element.substr(2); // the usual "u:..." (two characters at least)
    const std::size_t colon = element.find(':');
    return colon == std::string_view::npos ? element : element.substr(colon + 1);
}

bool AnyItemMatches(std::string_view list, std::string_view text) {
    bool found = false;
    ForEachPiece(list, ',', [&](std::string_view pattern) {
        found = WholeWildcardMatch(text, pattern);
        return !found; // the items after a match are not looked at
    });
    return found;
}

// Whether one of the rule's u items matches the user name.
bool RuleApplies(std::string_view rule, std::string_view user) {
    bool applies = false;
    ForEachElement(rule, [&](std::string_view element) {
        applies = element[0] == 'u' && AnyItemMatches(ValueOf(element), user);
        return !applies;
    });
    return applies;
}

// A rule that applies: RuleText gets its last w text (empty without one), and each of its
// i items that matches the address decides, the last one winning.
void ApplyRule(std::string_view rule, bool allow, std::string_view address, TConnRec& conn,
               bool& denied) {
    std::string_view ruleText;
    ForEachElement(rule, [&](std::string_view element) {
        if (element[0] == 'w') {
            ruleText = ValueOf(element);
        } else if (element[0] == 'i') {
            ForEachPiece(ValueOf(element), ',', [&](std::string_view pattern) {
                if (WholeWildcardMatch(address, pattern)) denied = !allow;
                return true;
            });
        }
        return true; // g, t, n and unknown kinds have no effect
    });
    conn.RuleText = ruleText;
}

} // namespace

std::uint8_t CheckAccessRules(TConnRec& conn) {
    const ShortStr<255> address = AddressText(conn);
    TRecFile f;
    f.Init(ConfigFileName, ModeReadDenyWrite, 1, 0, NoTimeout);
    // A missing file is refused by the open at once, with no wait: no question before it.
    if (!f.Open()) return 0;

    // A read error ends the file for us just as its end does.
    TLineReader reader(f);
    std::string_view line;
    bool inSection = false;
    while (!inSection && reader.ReadLine(line) == TLineRead::lrLine)
        inSection = line == SectionLine;

    bool denied = false;
    while (inSection && reader.ReadLine(line) == TLineRead::lrLine &&
           (line.empty() || line[0] != '[')) {
        if (line.size() < 2 || line[1] != ':' || (line[0] != 'a' && line[0] != 'd')) continue;
        const std::string_view rule = line.substr(2);
        if (RuleApplies(rule, conn.ConnUserName))
            ApplyRule(rule, line[0] == 'a', address, conn, denied);
    }
    f.Close();
    return denied ? AddrDenied : 0;
}
