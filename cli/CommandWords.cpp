/*
 * Cuts a line into words in one left-to-right pass, keeping no state between calls; both functions
 * share one test for blanks, under which a carriage return is an ordinary character.
 */
#include "cli/CommandWords.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

bool SplitCommandWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    const std::size_t before = words.size();
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size()) return true;
        // A word without quotes, nearly every one, is taken from the line in one piece.
        std::size_t end = i;
        while (end < line.size() && !IsBlank(line[end]) && line[end] != '"')
            ++end;
        // Added even when empty, as for a word that opens with a quote, so "" still yields a word;
        // the loop below appends the rest.
        std::string& word = words.emplace_back(line.substr(i, end - i));
        i = end;
        while (i < line.size() && !IsBlank(line[i])) {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            const std::size_t open = i++;
            while (i < line.size() && line[i] != '"') {
                // The bound keeps a backslash that ends the line from being looked past.
                if (line[i] == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                word += line[i++];
            }
            if (i == line.size()) {
                // Columns count from 1: in a "b the quote at index 2 is column 3.
                error = "the quote at column " + std::to_string(open + 1) + " is not closed";
                // Drops the unfinished word too.
                words.resize(before);
                return false;
            }
            ++i; // the closing quote
        }
    }
}

bool IsCommentOrBlank(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return i == line.size() || line[i] == '#';
}
