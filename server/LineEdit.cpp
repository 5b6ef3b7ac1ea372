/*
 * Edits a text in place, one key at a time, echoing each change until Enter.
 */
#include "server/LineEdit.h"

#include "cli/ConsoleOutput.h"
#include "platform/Keyboard.h"
#include "server/ConsoleKeys.h"

namespace {

constexpr char Enter = 13;
constexpr char Backspace = 8;

} // namespace

void EditLine(ShortStr<255>& text) {
    const platform::TKeyMode hold;
    WriteText(text);
    for (char key; (key = WaitKey()) != Enter;) {
        // Where char is signed, codes 128 to 255 would be negative and fail the test against 32.
        const auto code = static_cast<unsigned char>(key);
        if (key == Backspace) {
            if (text.Empty()) continue;
            text.SetLength(text.Length() - 1);
            WriteText("\b \b");
        } else if (code >= 32) {
            text.Append(key); // does nothing once the text is full
            WriteText(ShortStr<255>(std::string_view(&key, 1)));
        }
    }
    NewLine();
}
