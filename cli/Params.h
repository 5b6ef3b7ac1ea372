#pragma once
// TParams: the command line in the form the command dispatch reads: up to nine positional
// parameters in their order, and per letter A-Z whether an option with that letter was
// given and the text that followed the letter.
//
// Rules, for each argument in order:
//  - "-" or "/" followed by a letter (any case) is an option: the letter is set and the
//    rest of the argument is its value (cut to 64); a repeated letter replaces the value.
//    A program without the "/" options of old parses with "-" alone (osDashOnly): there an
//    argument that begins with "/", a path, is positional like any other.
//  - A bare "--" ends the options: every later argument is positional.
//  - "-" followed by a digit is positional (a negative number such as -1).
//  - Any other argument starting with "-" (or "/", where it starts options) is ignored.
//  - Everything else is positional (cut to 64). A tenth one writes an empty line and
//    "ERROR: Too many main parameters" and ends the process with exit code 99.
// An argument is one element of the argument list, taken whole with its blanks: the shell
// has already split the command line. Control characters (codes 1 to 31) still separate
// arguments within an element; an empty element is one empty positional parameter.
// MainParam and the option values hold an argument's first 64 characters; MainArgs holds
// the positional parameters whole, so that a caller can refuse one too long for its field.

#include "text/ShortStr.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int MaxMainParams = 9;

// What begins an option: "-" or "/" (zarnacct, whose scripts of old use both), or "-" alone.
enum class TOptionStart : std::uint8_t { osDashOrSlash, osDashOnly };

class TParams {
public:
    std::int32_t MainCount = 0;
    ShortStr<64> MainParam[MaxMainParams + 1]; // 1-based: MainParam[1]..MainParam[9]
    bool OptionOn[26] = {};
    ShortStr<64> OptionValue[26];
    // Every argument read as an option, and every one ignored, as given and in order: a
    // parameter typed before "--" that the parser took for an option ("-secret", "/pw").
    // The parser only records them; the front end tells which name no command.
    std::vector<std::string> OptionArgs;
    std::vector<std::string> IgnoredArgs;
    // The positional parameters as MainParam holds them, but whole: for texts longer than a
    // record's name, such as a path, and for telling that a text was cut.
    std::vector<std::string> MainArgs;

    // Parses the process's own arguments (argument 0, the program's name, is skipped).
    TParams();
    // Parses the given arguments; all of them are looked at. With ExitOnExcess false a tenth
    // positional parameter ends nothing: MainCount goes on counting past MaxMainParams, the
    // parameters past the ninth are dropped, and the caller decides.
    explicit TParams(std::span<const char* const> args, bool exitOnExcess = true,
                     TOptionStart start = TOptionStart::osDashOrSlash);

    // Parses Args as a new TParams of these settings would, keeping the room of the lists:
    // a batch parses each of its thousands of lines into one TParams.
    void Reparse(std::span<const char* const> args, bool exitOnExcess = true,
                 TOptionStart start = TOptionStart::osDashOrSlash);

    // A character that is no letter A-Z (either case) names no option: not on, empty value.
    bool On(char letter) const { return IsLetter(letter) && OptionOn[Index(letter)]; }
    const ShortStr<64>& Value(char letter) const {
        static const ShortStr<64> None;
        return IsLetter(letter) ? OptionValue[Index(letter)] : None;
    }

private:
    bool ExitOnExcess = true;
    TOptionStart Start = TOptionStart::osDashOrSlash;
    static int Index(char letter) { return (letter & ~0x20) - 'A'; }
    static bool IsLetter(char c) {
        const int i = Index(c);
        return i >= 0 && i < 26;
    }
    void Parse(std::span<const char* const> args);
    void Take(std::string_view arg, bool& optionsEnded);
};
