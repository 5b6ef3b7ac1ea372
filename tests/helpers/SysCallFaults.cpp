#include "helpers/SysCallFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <type_traits>

namespace testing_support {
namespace {

using platform::TSysCalls;

// The armed fault.
bool Armed = false;
TSysCall Kind = TSysCall::scAny;
int Nth = 0;
int Error = 0;
int Count = 0;
TSysCall StruckKind = TSysCall::scAny;
bool DiskFull = false; // a short write came: the next write finds no room

// Counts a call of the given kind; true when it is the one to strike.
bool Strikes(TSysCall kind) {
    if (Kind != TSysCall::scAny && kind != Kind) return false;
    if (++Count != Nth) return false;
    StruckKind = kind;
    return true;
}

ssize_t FaultWrite(int fd, const void* buf, size_t count) {
    const auto real = platform::RealSysCalls().Write;
    if (!Strikes(TSysCall::scWrite)) {
        if (!DiskFull) return real(fd, buf, count);
        DiskFull = false;
        errno = ENOSPC;
        return -1;
    }
    if (Error != ShortWrite || count <= 1) {
        errno = Error == ShortWrite ? ENOSPC : Error;
        return -1;
    }
    DiskFull = true;
    return real(fd, buf, count / 2);
}

// Calls that report their error as their result, errno untouched.
constexpr bool ReturnsError(TSysCall k) {
    return k >= TSysCall::scSpawn && k <= TSysCall::scSpawnActionsAddOpen;
}
// Calls that give up what they were handed even when they fail.
constexpr bool Releases(TSysCall k) {
    return k == TSysCall::scClose || k == TSysCall::scClosedir ||
           k == TSysCall::scSpawnAttrDestroy || k == TSysCall::scSpawnActionsDestroy;
}

// The entry of kind K that stands in for table member Member.
template <TSysCall K, auto Member> struct TFault;
template <TSysCall K, typename R, typename... A, R (*TSysCalls::*Member)(A...)>
struct TFault<K, Member> {
    static R Call(A... args) {
        if constexpr (K == TSysCall::scWrite) {
            return FaultWrite(args...);
        } else {
            const auto real = platform::RealSysCalls().*Member;
            if (!Strikes(K)) return real(args...);
            const int error = Error == ShortWrite ? EIO : Error;
            if constexpr (Releases(K)) real(args...);
            if constexpr (ReturnsError(K)) {
                return error;
            } else {
                errno = error;
                if constexpr (std::is_pointer_v<R>)
                    return nullptr;
                else if constexpr (K == TSysCall::scIsatty)
                    return 0;
                else
                    return static_cast<R>(-1);
            }
        }
    }
};

template <TSysCall K, auto Member> void Install(TSysCalls& t) {
    t.*Member = &TFault<K, Member>::Call;
}

struct TEntry {
    TSysCall Kind;
    const char* Name;
    void (*Install)(TSysCalls&);
};

// The kind and the member share a name, so neither can be paired with another.
#define ZARN_ENTRY(member, name)                                                                   \
    { TSysCall::sc##member, name, Install<TSysCall::sc##member, &TSysCalls::member> }
constexpr TEntry Entries[] = {
    ZARN_ENTRY(Open, "open"),
    ZARN_ENTRY(Close, "close"),
    ZARN_ENTRY(Read, "read"),
    ZARN_ENTRY(Write, "write"),
    ZARN_ENTRY(Lseek, "lseek"),
    ZARN_ENTRY(Ftruncate, "ftruncate"),
    ZARN_ENTRY(Flock, "flock"),
    ZARN_ENTRY(Fstat, "fstat"),
    ZARN_ENTRY(Stat, "stat"),
    ZARN_ENTRY(Rename, "rename"),
    ZARN_ENTRY(Unlink, "unlink"),
    ZARN_ENTRY(Fdatasync, "fdatasync"),
    ZARN_ENTRY(Fcntl, "fcntl"),
    ZARN_ENTRY(Lstat, "lstat"),
    ZARN_ENTRY(Chmod, "chmod"),
    ZARN_ENTRY(Fchmod, "fchmod"),
    ZARN_ENTRY(Futimens, "futimens"),
    ZARN_ENTRY(Mkostemp, "mkostemp"),
    ZARN_ENTRY(Renameat2, "renameat2"),
    ZARN_ENTRY(Mkdir, "mkdir"),
    ZARN_ENTRY(Chdir, "chdir"),
    ZARN_ENTRY(Opendir, "opendir"),
    ZARN_ENTRY(Readdir, "readdir"),
    ZARN_ENTRY(Closedir, "closedir"),
    ZARN_ENTRY(Spawn, "posix_spawn"),
    ZARN_ENTRY(SpawnAttrInit, "posix_spawnattr_init"),
    ZARN_ENTRY(SpawnAttrDestroy, "posix_spawnattr_destroy"),
    ZARN_ENTRY(SpawnAttrSetFlags, "posix_spawnattr_setflags"),
    ZARN_ENTRY(SpawnAttrSetSigMask, "posix_spawnattr_setsigmask"),
    ZARN_ENTRY(SpawnAttrSetPgroup, "posix_spawnattr_setpgroup"),
    ZARN_ENTRY(SpawnActionsInit, "posix_spawn_file_actions_init"),
    ZARN_ENTRY(SpawnActionsDestroy, "posix_spawn_file_actions_destroy"),
    ZARN_ENTRY(SpawnActionsAddOpen, "posix_spawn_file_actions_addopen"),
    ZARN_ENTRY(Waitpid, "waitpid"),
    ZARN_ENTRY(Kill, "kill"),
    ZARN_ENTRY(Isatty, "isatty"),
    ZARN_ENTRY(Tcgetattr, "tcgetattr"),
    ZARN_ENTRY(Tcsetattr, "tcsetattr"),
    ZARN_ENTRY(Poll, "poll"),
    ZARN_ENTRY(ClockGettime, "clock_gettime"),
    ZARN_ENTRY(Nanosleep, "nanosleep"),
    ZARN_ENTRY(LocaltimeR, "localtime_r"),
    ZARN_ENTRY(Sigaction, "sigaction"),
    ZARN_ENTRY(Raise, "raise"),
};
#undef ZARN_ENTRY

// Every member of the table is a function pointer with a kind here, in the table's order,
// so no call of the platform escapes a fault.
constexpr std::size_t TableSize = sizeof(TSysCalls) / sizeof(void (*)());
static_assert(sizeof(TSysCalls) % sizeof(void (*)()) == 0);
static_assert(std::size(Entries) == TableSize, "a table entry has no kind in TSysCall");
static_assert(static_cast<std::size_t>(TSysCall::scAny) == TableSize);
constexpr bool KindsInOrder() {
    for (std::size_t i = 0; i < std::size(Entries); ++i)
        if (Entries[i].Kind != static_cast<TSysCall>(i)) return false;
    return true;
}
static_assert(KindsInOrder());

} // namespace

const char* SysCallName(TSysCall call) {
    const auto i = static_cast<std::size_t>(call);
    return i < std::size(Entries) ? Entries[i].Name : "any";
}

void PrintTo(TSysCall call, std::ostream* out) {
    *out << SysCallName(call);
}

TSysCallFault::TSysCallFault(TSysCall call, int nth, int error) {
    if (Armed) ADD_FAILURE() << "a system-call fault is armed already";
    Armed = true;
    Kind = call;
    Nth = nth;
    Error = error;
    Count = 0;
    StruckKind = TSysCall::scAny;
    DiskFull = false;
    platform::TSysCalls& t = platform::Sys();
    for (const TEntry& e : Entries)
        e.Install(t);
}

TSysCallFault::~TSysCallFault() {
    platform::Sys() = platform::RealSysCalls();
    Armed = false;
}

int TSysCallFault::Calls() const {
    return Count;
}

bool TSysCallFault::Struck() const {
    return StruckKind != TSysCall::scAny;
}

TSysCall TSysCallFault::StruckCall() const {
    return StruckKind;
}

} // namespace testing_support
