/*
 * Takes the known long options out of an argument list and leaves the other arguments in their
 * order. SplitLongOptions walks the list once, looks each name up in the caller's table and
 * returns at the first refusal with its reason in Error. Afterwards the caller asks the result by
 * name.
 */
#include "cli/LongOptions.h"

namespace {

const TLongOption* Find(std::span<const TLongOption> known, std::string_view name) {
    for (const TLongOption& option : known)
        if (option.Name == name) return &option;
    return nullptr;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

const std::string* TLongOptions::Last(std::string_view name) const {
    // Searched from the back, so the last of a repeated option wins. The pointer leads into Given
    // and holds only while that list is unchanged.
    for (auto it = Given.rbegin(); it != Given.rend(); ++it)
        if (it->Name == name) return &it->Value;
    return nullptr;
}

TLongOptions SplitLongOptions(std::span<const char* const> args,
                              std::span<const TLongOption> known) {
    TLongOptions out;
    bool ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg(args[i]);
        if (ended || arg.size() < 3 || arg.substr(0, 2) != "--") {
            ended = ended || arg == "--";
            out.Rest.push_back(args[i]);
            continue;
        }
        const std::size_t equals = arg.find('=');
        // For "--wait=5" the "=" is at 6, so the name is the 4 characters from 2: "wait".
        const std::string_view name = arg.substr(2, equals == arg.npos ? arg.npos : equals - 2);
        const TLongOption* option = Find(known, name);
        if (option == nullptr) {
            out.Error = "unknown option " + Quoted(arg.substr(0, equals));
            return out;
        }
        // The name is the table's view, not the argument's, so the table's texts must outlive the
        // result.
        TGivenOption given{option->Name, {}};
        if (equals != arg.npos) {
            if (!option->TakesValue) {
                out.Error = "option " + Quoted(arg.substr(0, equals)) + " takes no value";
                return out;
            }
            given.Value = arg.substr(equals + 1);
        } else if (option->TakesValue) {
            if (i + 1 == args.size()) {
                out.Error = "option " + Quoted(arg) + " needs a value";
                return out;
            }
            given.Value = args[++i];
        }
        out.Given.push_back(std::move(given));
    }
    return out;
}
