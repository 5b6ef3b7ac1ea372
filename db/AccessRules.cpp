/*
 * Decides, by the rules in one section of the configuration file, whether a connection's address
 * is denied to its user. The address becomes dotted text, each line of the section is split into a
 * rule, and the rule's user patterns are matched before its address patterns. A later match
 * overrides an earlier one.
 */
#include "db/AccessRules.h"

#include "support/FileQuery.h"
#include "support/NumberText.h"
#include "support/RecFile.h"
#include "util/NameMatch.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view ConfigFileName = "zarnd.cfg";
constexpr std::string_view SectionLine = "[accessrules]";

ShortStr<255> AddressText(const TConnRec& conn) {
    ShortStr<255> text = IntToStr(conn.ClientAddr[0], 0);
    for (int k = 1; k < 4; ++k)
        text = text + "." + IntToStr(conn.ClientAddr[k], 0);
    return text;
}

// Calls each(piece) for every non-empty piece of text between separators.
template <class TEach> void ForEachPiece(std::string_view text, char separator, TEach each) {
    while (!text.empty()) {
        const std::size_t end = text.find(separator);
        const std::string_view piece = text.substr(0, end);
        if (!piece.empty()) each(piece);
        // The last piece has no separator after it: npos + 1 wraps to 0, so remove_prefix would
        // take nothing off and the loop would not end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

struct TRule {
    bool Allow = false;
    std::vector<std::string_view> Users, Addresses;
    std::string_view RuleText;
};

// The rule of a section line; false for comments and every line that is not a rule. The
// rule's texts point into the line.
bool ParseRule(std::string_view line, TRule& rule) {
    if (line.size() < 2 || line[1] != ':' || (line[0] != 'a' && line[0] != 'd')) return false;
    rule.Allow = line[0] == 'a';
    rule.Users.clear(); // clear, not replace: the lists keep their room from line to line
    rule.Addresses.clear();
    rule.RuleText = {};
    ForEachPiece(line.substr(2), ';', [&](std::string_view element) {
        if (element.size() < 2) return;
        const std::size_t colon = element.find(':');
        const std::string_view value =
            colon == std::string_view::npos ? element : element.substr(colon + 1);
        switch (element[0]) {
        case 'u':
            ForEachPiece(value, ',', [&](std::string_view item) { rule.Users.push_back(item); });
            break;
        case 'i':
            ForEachPiece(value, ',',
                         [&](std::string_view item) { rule.Addresses.push_back(item); });
            break;
        case 'w':
            rule.RuleText = value;
            break;
        default:
            break; // g, t, n and unknown kinds have no effect
        }
    });
    return true;
}

// An empty list matches nothing, so a rule without users is passed over.
bool AnyMatches(const std::vector<std::string_view>& patterns, const ShortStr<255>& text) {
    for (const std::string_view p : patterns)
        if (WildcardMatch(text, p)) return true;
    return false;
}

} // namespace

std::uint8_t CheckAccessRules(TConnRec& conn) {
    const ShortStr<255> address = AddressText(conn);
    TRecFile f;
    f.Init(ConfigFileName, ModeReadDenyWrite, 1, 0, NoTimeout);
    if (!FileExists(ConfigFileName) || !f.Open()) return 0;

    ShortStr<255> line;
    bool inSection = false;
    while (!inSection && f.ReadLine(line))
        inSection = line == SectionLine;

    bool denied = false;
    TRule rule;
    // An empty line does not end the section; it is tested first, as it has no first character to
    // compare.
    while (inSection && f.ReadLine(line) && (line.Empty() || line[0] != '[')) {
        if (!ParseRule(line, rule) || !AnyMatches(rule.Users, conn.ConnUserName)) continue;
        conn.RuleText = rule.RuleText;
        for (const std::string_view a : rule.Addresses)
            if (WildcardMatch(address, a)) denied = !rule.Allow;
    }
    f.Close();
    return denied ? AddrDenied : 0;
}
