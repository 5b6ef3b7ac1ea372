#pragma once
// The output lines of zarncheck: plain lines ended by LF alone, of any length, through the
// buffered console output (cli/ConsoleOutput.h), and the form in which they show texts
// taken from the database, whose bytes may be anything.

#include <string>
#include <string_view>

// Line, then LF.
void WritePlainLine(std::string_view line);

// Text with each control character (bytes below 32, and 127) written as \xNN, so that a
// name or path can neither break a line nor send the terminal a command. Every other byte,
// a letter of the console's code page included, stands as it is.
std::string Shown(std::string_view text);
// Shown(Text) appended to Out.
void AppendShown(std::string& out, std::string_view text);

// Shown(Text) in double quotes.
std::string InQuotes(std::string_view text);
// InQuotes(Text) appended to Out.
void AppendInQuotes(std::string& out, std::string_view text);
