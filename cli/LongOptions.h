#pragma once
// GNU long options ("--name", "--name=VALUE", "--name VALUE") taken out of a command line
// before the legacy parser sees the rest. Each program names the options it knows; every
// other argument that starts with "--" (but is not "--" itself) is refused, so that an
// option meant for a newer version, or mistyped, never lets a command run as if it were
// absent. A bare "--" ends the long options as it ends the one-letter ones: it and every
// argument after it are handed on untouched. A value that follows its option as the next
// argument is the option's, never a command or a parameter, whatever it begins with.

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TLongOption {
    std::string_view Name; // without the leading "--"
    bool TakesValue;
};

struct TGivenOption {
    std::string_view Name; // as the program's table names it
    std::string Value;     // empty for an option that takes none
};

struct TLongOptions {
    std::vector<TGivenOption> Given; // in the order given; a repeated option stands twice
    std::vector<const char*> Rest;   // every other argument, in its order
    std::string Error;               // why the command line was refused; empty when it was not

    // The option's last value, or null when it was not given.
    const std::string* Last(std::string_view name) const;
    bool Has(std::string_view name) const { return Last(name) != nullptr; }
};

// Splits Args by the program's table Known. On a refusal Error says why, ready to follow
// "<program>: " (an unknown option, a value missing or given to an option that takes none),
// and Given and Rest hold what was read up to there.
TLongOptions SplitLongOptions(std::span<const char* const> args,
                              std::span<const TLongOption> known);
