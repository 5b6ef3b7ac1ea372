// Sharing modes between two real processes: a child holds a file in one mode while the
// parent tries to open it in another.
#include "platform/File.h"

#include "helpers/TestFiles.h"
#include "io/RecFile.h"
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::WriteFileText;

// A child process that opens "shared.dat" in a mode, says so through a pipe, and holds
// the file until told to close it (or until it is killed).
class THolder {
public:
    // With holdMs > 0 the child lets go by itself after that many milliseconds.
    explicit THolder(std::uint8_t mode, int holdMs = 0) : SelfRelease(holdMs > 0) {
        int up[2], down[2];
        EXPECT_EQ(::pipe(up), 0);
        EXPECT_EQ(::pipe(down), 0);
        Pid = ::fork();
        if (Pid == 0) {
            TRecFile f;
            f.Init("shared.dat", mode, 1, 0, NoTimeout);
            const char ok = f.Open() ? 'y' : 'n';
            (void)!::write(up[1], &ok, 1);
            if (holdMs > 0) {
                ::usleep(static_cast<useconds_t>(holdMs) * 1000);
            } else {
                char go;
                (void)!::read(down[0], &go, 1);
            }
            f.Close();
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        Release = down[1];
        char ok = 0;
        EXPECT_EQ(::read(up[0], &ok, 1), 1);
        EXPECT_EQ(ok, 'y');
        ::close(up[0]);
    }
    ~THolder() { Let(); }
    // Tells the child to close the file and waits for it to end.
    void Let() {
        if (Pid <= 0) return;
        if (!SelfRelease) (void)!::write(Release, "g", 1);
        ::close(Release);
        ::waitpid(Pid, nullptr, 0);
        Pid = -1;
    }
    void Kill() {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
        ::close(Release);
        Pid = -1;
    }

private:
    bool SelfRelease;
    pid_t Pid = -1;
    int Release = -1;
};

// One open attempt in the given mode: true when granted.
bool TryOpen(std::uint8_t mode) {
    TRecFile f;
    f.Init("shared.dat", mode, 1, 0, -1);
    const bool ok = f.Open();
    f.Close();
    return ok;
}

class FileLock : public testing_support::ScratchTest {
protected:
    void SetUp() override { WriteFileText("shared.dat", "record"); }
};

} // namespace

TEST_F(FileLock, ModesBetweenTwoProcesses) {
    struct Case {
        std::uint8_t Held, Wanted;
        bool Granted;
    };
    const Case cases[] = {
        {ModeReadDenyWrite, ModeReadDenyWrite, true},
        {ModeReadDenyWrite, 0x40, true}, // read-only, deny none
        {ModeReadDenyWrite, ModeReadWriteDenyAll, false},
        {ModeReadWriteDenyAll, ModeReadDenyWrite, false},
        {ModeReadWriteDenyAll, ModeReadWriteDenyAll, false},
        {0x10, ModeReadDenyWrite, false}, // read-only, deny all
    };
    for (const auto& c : cases) {
        THolder holder(c.Held);
        EXPECT_EQ(TryOpen(c.Wanted), c.Granted) << int(c.Held) << " vs " << int(c.Wanted);
    }
}

int Pauses = 0;
void CountingSleep(std::int32_t ms) {
    ++Pauses;
    ::usleep(static_cast<useconds_t>(ms) * 1000);
}

TEST_F(FileLock, WaitingOpenGetsTheFileOnceReleased) {
    THolder holder(ModeReadDenyWrite, 60);
    Pauses = 0;
    platform::SetClockHooks({nullptr, CountingSleep});
    TRecFile f;
    f.Init("shared.dat", ModeReadWriteDenyAll, 1, 0, NoTimeout);
    const bool opened = f.Open();
    platform::ResetClockHooks();
    EXPECT_TRUE(opened);
    f.Close();
    // It was refused while the reader held the file (about six pauses of 10 ms), and no
    // more than a few retries followed the release.
    EXPECT_GE(Pauses, 1);
    EXPECT_LT(Pauses, 60);
}

TEST_F(FileLock, WriterWaitsWhileAReaderHolds) {
    // The parent writes while the child reads: the write may only start after the child
    // lets go, so the child always sees the old content.
    THolder holder(ModeReadDenyWrite);
    TRecFile w;
    w.Init("shared.dat", ModeReadWriteDenyAll, 1, 0, 40);
    EXPECT_FALSE(w.Rewrite());
    EXPECT_EQ(testing_support::ReadFileText("shared.dat"), "record");
    holder.Let();
    EXPECT_TRUE(w.Rewrite());
    w.Close();
    EXPECT_EQ(testing_support::ReadFileText("shared.dat"), "");
}

TEST_F(FileLock, KilledHolderLeavesNoLock) {
    THolder holder(ModeReadWriteDenyAll);
    EXPECT_FALSE(TryOpen(ModeReadDenyWrite));
    holder.Kill();
    EXPECT_TRUE(TryOpen(ModeReadWriteDenyAll));
}
