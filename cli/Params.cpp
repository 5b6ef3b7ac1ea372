/*
 * Parses a command line into positional parameters and one-letter options. Parse cuts each element
 * at control characters and gives every piece to Take, which decides in turn whether it ends the
 * options, is an option, is ignored or is positional. The flag for ended options lives in Parse
 * and is passed by reference, so it lasts across elements but not across parses.
 */
#include "cli/Params.h"

#include "cli/ConsoleOutput.h"
#include "cli/ExitCodes.h"
#include "cli/ProgramFrame.h"
#include "platform/Process.h"

#include <algorithm>

namespace {

bool IsAsciiLetter(char c) {
    const char up = static_cast<char>(c & ~0x20);
    return up >= 'A' && up <= 'Z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSeparator(char c) {
    // The cast keeps bytes from 128 up from counting as negative, and so as separators, where char
    // is signed.
    return static_cast<unsigned char>(c) < 32;
}

} // namespace

TParams::TParams() {
    const auto args = platform::Arguments();
    std::vector<const char*> rest;
    for (std::size_t i = 1; i < args.size(); ++i)
        rest.push_back(args[i]);
    Parse(rest);
}

TParams::TParams(std::span<const char* const> args, bool exitOnExcess, TOptionStart start)
    : ExitOnExcess(exitOnExcess), Start(start) {
    Parse(args);
}

void TParams::Reparse(std::span<const char* const> args, bool exitOnExcess, TOptionStart start) {
    // Only what a parse writes is cleared: the parameters up to the count and the letters
    // that are on.
    for (std::int32_t n = 1; n <= std::min(MainCount, MaxMainParams); ++n)
        MainParam[n] = {};
    for (int letter = 0; letter < 26; ++letter) {
        if (!OptionOn[letter]) continue;
        OptionOn[letter] = false;
        OptionValue[letter] = {};
    }
    // Reset only after the loop over MainParam has used the old count as its bound.
    MainCount = 0;
    OptionArgs.clear();
    IgnoredArgs.clear();
    MainArgs.clear();
    ExitOnExcess = exitOnExcess;
    Start = start;
    Parse(args);
}

void TParams::Parse(std::span<const char* const> args) {
    bool optionsEnded = false;
    MainArgs.reserve(args.size());
    for (const char* raw : args) {
        const std::string_view all(raw);
        // The loop below never runs for an empty element, so its one empty parameter is taken
        // here. An element of control characters alone yields nothing.
        if (all.empty()) Take(all, optionsEnded);
        std::size_t i = 0;
        while (i < all.size()) {
            while (i < all.size() && IsSeparator(all[i]))
                ++i;
            std::size_t j = i;
            while (j < all.size() && !IsSeparator(all[j]))
                ++j;
            if (j > i) Take(all.substr(i, j - i), optionsEnded);
            i = j;
        }
    }
}

void TParams::Take(std::string_view arg, bool& optionsEnded) {
    const bool optionLike =
        !optionsEnded && !arg.empty() &&
        (arg[0] == '-' || (arg[0] == '/' && Start == TOptionStart::osDashOrSlash));
    if (optionLike && arg == "--") {
        optionsEnded = true;
        return;
    }
    // Tested before the letter check, or "-1" would land among the ignored arguments.
    const bool negativeNumber = optionLike && arg[0] == '-' && arg.size() > 1 && IsDigit(arg[1]);
    if (optionLike && !negativeNumber) {
        if (arg.size() < 2 || !IsAsciiLetter(arg[1])) {
            IgnoredArgs.emplace_back(arg);
            return;
        }
        const int letter = Index(arg[1]);
        OptionOn[letter] = true;
        OptionValue[letter] = arg.substr(2);
        OptionArgs.emplace_back(arg);
        return;
    }
    // Counted before the test, so MainCount reaches 10 at the tenth while MainParam and MainArgs
    // stop at nine.
    if (++MainCount > MaxMainParams) {
        if (!ExitOnExcess) return;
        NewLine();
        WriteLine("ERROR: Too many main parameters");
        EndProgram(TooManyParamsExitCode);
    }
    MainParam[MainCount].Assign(arg); // each parameter is written once a parse, onto zeros
    MainArgs.emplace_back(arg);
}
