#pragma once
// Whether a parameter fits the record field it goes into. A name or password longer than
// its field is stored cut, exactly as the server has always read it, and the cut is said;
// an access text must hold nothing but its positions' letters and dashes.

#include <cstddef>
#include <string>
#include <string_view>

// Whether the parameters are the bytes as typed (the default), which may be UTF-8, or code
// page 865 that --charset=utf-8 made of them: then every character is one byte, no cut
// splits one, and no note says so. Set before the command runs.
void SetParametersInCodePage(bool inCodePage);

// Empty when Given fits Room characters; else the line telling what was stored, e.g.
// `group name "customers" was stored as "customer" (8 characters at most)`, with
// "; the cut splits a UTF-8 character" when the cut falls inside one (of parameters as
// typed). What names the field.
std::string CutNote(std::string_view what, std::string_view given, std::size_t room);

// The same for a password, which the line never shows: "the password was cut to its first
// 8 characters (8 at most)".
std::string PasswordCutNote(std::string_view given, std::size_t room);

// Empty when every character of Text within its 15 positions is the letter of its position
// (r w x v n, for owner, group and everybody in turn) or "-"; else the reason, naming the
// first character that is neither. Characters past the fifteenth are not looked at (they
// are cut, see CutNote).
std::string AccessTextFault(std::string_view text);

// The positions of an access text: five for each of owner, group and everybody.
constexpr std::size_t AccessTextRoom = 15;
