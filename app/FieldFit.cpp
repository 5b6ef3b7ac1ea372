/*
 * Words the complaints about parameters that do not fit their fields; it neither cuts nor stores
 * anything. An empty result means there is nothing to say. Both cut notes end in the same check
 * for a split character, which depends on the file-wide code page flag.
 */
#include "app/FieldFit.h"

namespace {

constexpr std::string_view Letters = "rwxvn";

bool InCodePage = false; // the parameters were converted to code page 865

// A byte that continues a UTF-8 sequence: a cut before it splits a character.
bool ContinuesSequence(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Needs given to be longer than room, which both callers check first. given[room] is the first
// byte cut off: with room 8, seven ASCII letters and a two-byte character put its second byte
// there, so the note appears.
std::string SplitNote(std::string_view given, std::size_t room) {
    return !InCodePage && ContinuesSequence(given[room]) ? "; the cut splits a UTF-8 character"
                                                         : "";
}

} // namespace

void SetParametersInCodePage(bool inCodePage) {
    InCodePage = inCodePage;
}

std::string CutNote(std::string_view what, std::string_view given, std::size_t room) {
    if (given.size() <= room) return {};
    return std::string(what) + " \"" + std::string(given) + "\" was stored as \"" +
           std::string(given.substr(0, room)) + "\" (" + std::to_string(room) +
           " characters at most)" + SplitNote(given, room);
}

std::string PasswordCutNote(std::string_view given, std::size_t room) {
    if (given.size() <= room) return {};
    return "the password was cut to its first " + std::to_string(room) + " characters (" +
           std::to_string(room) + " at most)" + SplitNote(given, room);
}

std::string AccessTextFault(std::string_view text) {
    for (std::size_t i = 0; i < text.size() && i < AccessTextRoom; ++i) {
        // The five letters repeat for each group of positions: in "rwx--x" the last character has
        // index 5, so "r" is expected and position 6 is reported.
        const char letter = Letters[i % Letters.size()];
        if (text[i] == letter || text[i] == '-') continue;
        return "access text \"" + std::string(text) + "\": \"" + std::string(1, text[i]) +
               "\" at position " + std::to_string(i + 1) + " is neither \"" +
               std::string(1, letter) + "\" nor \"-\"";
    }
    return {};
}
