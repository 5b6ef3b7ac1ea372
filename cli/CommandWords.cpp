#include "cli/CommandWords.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

bool SplitCommandWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    words.reserve(8); // a command and its parameters, nearly always
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size()) return true;
        std::string word;
        while (i < line.size() && !IsBlank(line[i])) {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            const std::size_t open = i++;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                word += line[i++];
            }
            if (i == line.size()) {
                error = "the quote at column " + std::to_string(open + 1) + " is not closed";
                return false;
            }
            ++i; // the closing quote
        }
        words.push_back(std::move(word));
    }
}

bool IsCommentOrBlank(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return i == line.size() || line[i] == '#';
}
