#pragma once
// Editing one line on the console: the text is shown, typed characters (codes 32-255)
// are appended and echoed, backspace removes the last one (the console shows backspace,
// space, backspace), and Enter ends the edit with a line end (CR LF). Every other key is
// ignored; an extended key's lead-in 0 is ignored too, so its scan code arrives as an
// ordinary character (cursor up, 72, appends "H"). Past 255 characters a typed character
// is still echoed but not stored. Output goes to standard output.
//
// The terminal stays in key mode for the whole edit, so keys typed ahead are neither
// echoed twice nor edited by the terminal. An ended standard input ends the edit as Enter.

#include "text/ShortStr.h"

void EditLine(ShortStr<255>& text);
