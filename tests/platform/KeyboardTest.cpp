/*
 * Checks how terminal escape sequences become PC key codes, first on plain strings, then through a
 * child process on a pseudo terminal: the parent types bytes and gets the child's returned string
 * as the result. The terminal tests also compare the terminal's mode with its initial one, after a
 * normal end, a signal and a stop. The last test puts a pipe in place of standard input, where no
 * translation takes place.
 */
#include "platform/Keyboard.h"
#include "platform/KeySequences.h"

#include "helpers/PtySession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using platform::MatchKeySequence;
using platform::ReadKey;
using platform::TSequenceState;
using testing_support::SameKeyMode;
using testing_support::TPtySession;

namespace {

// Key codes as decimal text, for readable comparisons: "0 72 113".
std::string Codes(const std::string& keys) {
    std::string s;
    for (const char c : keys) {
        if (!s.empty()) s += ' ';
        // Through unsigned char, so that a byte above 127 prints as its code and not as a negative
        // number.
        s += std::to_string(static_cast<unsigned char>(c));
    }
    return s;
}

// Counts codes, not key presses: a special key takes two calls, 0 and then its scan code, so Up
// alone needs n = 2.
std::string ReadKeys(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i)
        keys += static_cast<char>(ReadKey());
    return keys;
}

} // namespace

TEST(KeySequencesTest, TerminalSequencesGiveScanCodes) {
    // Several spellings of one key share a code: F1 is 59 as ESC O P, ESC [ 1 1 ~ and ESC [ [ A. A
    // modifier changes nothing: ESC [ 1 ; 5 A is 72, like plain Up.
    const struct {
        const char* Seq;
        int Code;
    } keys[] = {
        {"\x1b[A", 72},    {"\x1bOB", 80},    {"\x1b[C", 77},    {"\x1b[D", 75},
        {"\x1b[H", 71},    {"\x1bOF", 79},    {"\x1b[1~", 71},   {"\x1b[4~", 79},
        {"\x1b[5~", 73},   {"\x1b[6~", 81},   {"\x1b[2~", 82},   {"\x1b[3~", 83},
        {"\x1bOP", 59},    {"\x1bOS", 62},    {"\x1b[11~", 59},  {"\x1b[[A", 59},
        {"\x1b[[E", 63},   {"\x1b[15~", 63},  {"\x1b[17~", 64},  {"\x1b[21~", 68},
        {"\x1b[24~", 134}, {"\x1b[1;5A", 72}, {"\x1b[3;2~", 83}, {"\x1b[1;2P", 59},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(Codes(k.Seq));
        const auto m = MatchKeySequence(k.Seq);
        EXPECT_EQ(m.State, TSequenceState::ssKey);
        EXPECT_EQ(m.ScanCode, k.Code);
    }
    EXPECT_EQ(MatchKeySequence("\x1b").State, TSequenceState::ssIncomplete);
    EXPECT_EQ(MatchKeySequence("\x1b[").State, TSequenceState::ssIncomplete);
    EXPECT_EQ(MatchKeySequence("\x1b[1;5").State, TSequenceState::ssIncomplete);
    EXPECT_EQ(MatchKeySequence("\x1b[99~").State, TSequenceState::ssUnknown);
    EXPECT_EQ(MatchKeySequence("\x1b[2J").State, TSequenceState::ssUnknown);
    EXPECT_EQ(MatchKeySequence("\x1b[1\x01").State, TSequenceState::ssUnknown);
    EXPECT_EQ(MatchKeySequence("\x1bx").State, TSequenceState::ssNotSequence);
    // Digits alone never finish a sequence, so its length must be bounded: 42 bytes are given up
    // as unknown, not held as incomplete.
    EXPECT_EQ(MatchKeySequence(std::string("\x1b[") + std::string(40, '1')).State,
              TSequenceState::ssUnknown);
}

TEST(KeyboardTest, TerminalKeysArriveInPcForm) {
    TPtySession pty([] {
        const platform::TKeyMode hold; // keys typed at once are read in one mode
        // Four special keys give two codes each, the other six keys one each, the unknown sequence
        // none: 8 + 6 = 14.
        return ReadKeys(14);
    });
    // Bytes typed before key mode is on would be echoed and edited by the terminal.
    ASSERT_TRUE(pty.WaitForKeyMode());
    // Up, F1, Delete, Ctrl+Left, an unknown sequence (dropped), q, the erase key, Enter,
    // Alt+x (ESC then x), and a lone ESC at the end.
    pty.Type("\x1b[A\x1bOP\x1b[3~\x1b[1;5D\x1b[99~q\x7f\r\x1bx\x1b");
    const auto end = pty.Finish();
    EXPECT_EQ(end.ExitCode, 0);
    EXPECT_EQ(Codes(end.Result), "0 72 0 59 0 83 0 75 113 8 13 27 120 27");
    EXPECT_EQ(end.Screen, "") << "key mode must not echo";
    EXPECT_TRUE(SameKeyMode(pty.Mode(), pty.InitialMode()));
}

TEST(KeyboardTest, KeyWaitingLeavesTheKeyInPlace) {
    TPtySession pty([] {
        std::string r;
        while (!platform::KeyWaiting())
            ::usleep(1000);
        // A second question gets the same answer, so asking has not used up the key.
        r += platform::KeyWaiting() ? "waiting " : "gone ";
        r += Codes(ReadKeys(3)); // Down, then k
        r += platform::KeyWaiting() ? " more" : " empty";
        return r;
    });
    pty.Type("\x1b[Bk");
    const auto end = pty.Finish();
    EXPECT_EQ(end.Result, "waiting 0 80 107 empty");
    EXPECT_TRUE(SameKeyMode(pty.Mode(), pty.InitialMode()));
}

TEST(KeyboardTest, TerminalModeComesBackWhenTheReaderIsInterrupted) {
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "Ctrl-C typed" : "SIGTERM sent");
        TPtySession pty([] { return ReadKeys(1); });
        ASSERT_TRUE(pty.WaitForKeyMode());
        // The mode must differ now, or finding the initial mode at the end would prove nothing.
        EXPECT_FALSE(SameKeyMode(pty.Mode(), pty.InitialMode()));
        if (typed)
            pty.Type("\x03");
        else
            ::kill(pty.ChildPid(), SIGTERM);
        const auto end = pty.Finish();
        // The child has to die of the signal itself; restoring the terminal must not turn that
        // into a normal exit.
        EXPECT_EQ(end.Signal, typed ? SIGINT : SIGTERM);
        EXPECT_TRUE(SameKeyMode(pty.Mode(), pty.InitialMode()));
    }
}

TEST(KeyboardTest, StoppedReaderGivesTheTerminalBackAndTakesItAgain) {
    TPtySession pty([] { return ReadKeys(1); });
    ASSERT_TRUE(pty.WaitForKeyMode());
    pty.Type("\x1a"); // Ctrl-Z
    // The stop takes effect some time after the byte is typed, so the mode is polled for up to
    // about five seconds.
    for (int i = 0; i < 5000 && !SameKeyMode(pty.Mode(), pty.InitialMode()); ++i)
        ::usleep(1000);
    EXPECT_TRUE(SameKeyMode(pty.Mode(), pty.InitialMode()));
    ::kill(pty.ChildPid(), SIGCONT);
    ASSERT_TRUE(pty.WaitForKeyMode());
    pty.Type("z");
    const auto end = pty.Finish();
    EXPECT_EQ(end.Result, "z");
    EXPECT_TRUE(SameKeyMode(pty.Mode(), pty.InitialMode()));
}

// Standard input that is no terminal: its bytes are the keys, untranslated.
TEST(KeyboardTest, KeysFromAPipeAreItsBytes) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Kept so that the tests that follow in this process get their standard input back.
    const int savedIn = ::dup(0);
    ::dup2(fds[0], 0);
    ::close(fds[0]);
    EXPECT_FALSE(platform::KeyWaiting());
    ASSERT_EQ(::write(fds[1], "\x1b[A\x7fz", 5), 5);
    EXPECT_TRUE(platform::KeyWaiting());
    // Takes the first four bytes and leaves the z, to be read after the writing end is closed.
    const std::string keys = ReadKeys(4);
    ::close(fds[1]);
    EXPECT_TRUE(platform::KeyWaiting()); // the z is still there
    const std::string rest = ReadKeys(2);
    // Once the end has been read no key counts as waiting, although ReadKey gave 13 for it.
    EXPECT_FALSE(platform::KeyWaiting());
    ::dup2(savedIn, 0);
    ::close(savedIn);
    EXPECT_EQ(Codes(keys), "27 91 65 127");
    EXPECT_EQ(Codes(rest), "122 13") << "an ended input reads as Enter";
}
