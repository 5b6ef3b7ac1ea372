#pragma once
// A line of a batch split into the arguments of one command, as a shell would pass them
// for the simple cases: words are separated by blanks (spaces and tabs); a double quote
// starts and ends a part that keeps its blanks, inside which a backslash before a quote or
// a backslash stands for that character (any other backslash is itself); outside quotes a
// backslash is itself.
// Quoted and unquoted parts that touch make one word (a"b c" is the word "ab c"), and ""
// is an empty word. Nothing else is special: no variables, no globbing, no comments
// within a line.

#include <string>
#include <string_view>
#include <vector>

// Appends the words of Line to Words (the words of many lines may share one list). False,
// with Error saying why and Words as it was, when a quote is not closed.
bool SplitCommandWords(std::string_view line, std::vector<std::string>& words, std::string& error);

// A line that holds no command: empty, blanks only, or whose first non-blank is "#".
bool IsCommentOrBlank(std::string_view line);
