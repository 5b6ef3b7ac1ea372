#include "server/Console.h"

#include "helpers/PtySession.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using testing_support::SameKeyMode;
using testing_support::TPtySession;

TEST(ConsoleTest, WritesGoThroughTheTerminalOnStandardInput) {
    TPtySession pty([] {
        ::close(1); // nothing may go to standard output
        const TConsole con;
        con.ConWrite("one");
        con.ConWriteLine("two");
        con.ConNewLine();
        con.ConWriteLine(ShortStr<255>(std::string(255, 'w')));
        return std::string();
    });
    const auto end = pty.Finish();
    EXPECT_EQ(end.Screen, "onetwo\r\n\r\n" + std::string(255, 'w') + "\r\n");
}

TEST(ConsoleTest, NextKeyTellsExtendedKeysFromOrdinaryOnes) {
    TPtySession pty([] {
        const TConsole con;
        std::string r;
        while (!con.KeyWaiting())
            ::usleep(1000);
        r += con.KeyWaiting() ? "waiting;" : "gone;";
        // Extended starts true once, to show that an ordinary key leaves it alone.
        for (const bool before : {false, true, false, false}) {
            bool extended = before;
            char ch = 0;
            con.NextKey(extended, ch);
            r += std::to_string(static_cast<unsigned char>(ch)) + (extended ? "e;" : ";");
        }
        return r;
    });
    pty.Type("\x1b[6~a\xe0Gb"); // Page Down, a, 0xE0 as a lead-in before G, b
    const auto end = pty.Finish();
    EXPECT_EQ(end.Result, "waiting;81e;97e;71e;98;");
    EXPECT_TRUE(SameKeyMode(pty.Mode(), pty.InitialMode()));
}
