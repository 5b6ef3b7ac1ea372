/*
 * Drives EditLine, FlushKeys and WaitKey inside a pseudo-terminal session and compares the
 * returned text with the bytes that reached the screen. Edit covers the usual path: start the
 * edit, wait until the terminal is in key mode, type, then check the exit code and that the mode
 * was put back. Two tests build their own session, because they need a pipe as input or keys typed
 * before anything reads them.
 */
#include "server/LineEdit.h"
#include "server/ConsoleKeys.h"

#include "cli/ConsoleOutput.h"
#include "helpers/PtySession.h"
#include "platform/Keyboard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

using testing_support::SameKeyMode;
using testing_support::TPtySession;

namespace {

// Edits Start on a pseudo-terminal with the keys Keys, typed once the edit reads keys.
testing_support::TPtyEnd Edit(const std::string& start, const std::string& keys) {
    TPtySession pty([start] {
        ShortStr<255> text(start);
        EditLine(text);
        return text.Str();
    });
    // Keys typed before key mode is on would be echoed by the terminal itself and spoil the Screen
    // comparison.
    EXPECT_TRUE(pty.WaitForKeyMode());
    pty.Type(keys);
    auto end = pty.Finish();
    EXPECT_EQ(end.ExitCode, 0);
    EXPECT_TRUE(SameKeyMode(pty.Mode(), pty.InitialMode())) << "terminal mode not restored";
    return end;
}

} // namespace

TEST(LineEditTest, BackspacesEraseUpToTheEmptyText) {
    // The text "abx" has three characters, so three of the four backspaces print "\b \b" and the
    // last one prints nothing.
    const auto end = Edit("ab", "x\x7f\x7f\x7f\x7f\r");
    EXPECT_EQ(end.Result, "");
    EXPECT_EQ(end.Screen, "abx\b \b\b \b\b \b\r\n");
}

TEST(LineEditTest, ExtendedKeyAppendsItsScanCode) {
    // The 0 is dropped like a control key, while 72 is the code of 'H' and is stored as text.
    const auto end = Edit("", "\x1b[Az\r"); // cursor up: 0 and 72
    EXPECT_EQ(end.Result, "Hz");
    EXPECT_EQ(end.Screen, "Hz\r\n");
}

TEST(LineEditTest, ControlKeysAreIgnoredAndHighCharactersKept) {
    const auto end = Edit("a", "\x01\t\x1b\x9b\xff.\r");
    EXPECT_EQ(end.Result, "a\x9b\xff.");
    EXPECT_EQ(end.Screen, "a\x9b\xff.\r\n");
}

TEST(LineEditTest, FullTextEchoesButStoresNoMore) {
    const std::string full(255, 'q');
    // Both r and s are echoed but not stored, so the one backspace removes a stored q and leaves
    // 254.
    const auto end = Edit(full, "rs\x7f\r");
    EXPECT_EQ(end.Result, std::string(254, 'q'));
    EXPECT_EQ(end.Screen, full + "rs\b \b\r\n");
}

// Keys from a pipe: the edit ends with the input even without an Enter.
TEST(LineEditTest, EndedInputEndsTheEdit) {
    TPtySession pty([] {
        int fds[2];
        if (::pipe(fds) != 0) return std::string("no pipe");
        // Four bytes without an Enter; closing the write end afterwards is what lets the edit see
        // the end of the input.
        if (::write(fds[1], "ok\bK", 4) != 4) return std::string("no write");
        ::close(fds[1]);
        ::dup2(fds[0], 0);
        ShortStr<255> text;
        EditLine(text);
        FlushKeys();
        // Once the input has ended, WaitKey answers 13, the same as an Enter, so a loop waiting
        // for Enter still finishes.
        return text.Str() + (WaitKey() == 13 ? " enter" : " other");
    });
    const auto end = pty.Finish();
    EXPECT_EQ(end.Result, "oK enter");
    EXPECT_EQ(end.Screen, "ok\b \bK\r\n");
}

TEST(ConsoleKeysTest, FlushKeysDiscardsTypedAheadKeys) {
    TPtySession pty([] {
        // Flushing before a key has arrived would discard nothing and prove nothing.
        while (!platform::KeyWaiting())
            ::usleep(1000);
        FlushKeys();
        WriteText("flushed");
        return std::string(1, WaitKey());
    });
    pty.Type("abc\x1b[A");
    // The z may be typed only after the flush is known to be done, or it could be discarded with
    // the rest.
    ASSERT_TRUE(pty.WaitForScreen("flushed"));
    pty.Type("z");
    const auto end = pty.Finish();
    EXPECT_EQ(end.Result, "z");
    EXPECT_TRUE(SameKeyMode(pty.Mode(), pty.InitialMode()));
}
