#include "helpers/SysCallFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <sys/mman.h>
#include <type_traits>
#include <unistd.h>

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
    if (fd == 1 || fd == 2) return real(fd, buf, count); // the console is no file of ours
    if (!Strikes(TSysCall::scWrite)) {
        if (!DiskFull) return real(fd, buf, count);
        DiskFull = false;
        errno = ENOSPC;
        return -1;
    }
    if (Error == Killed) {
        constexpr off_t Page = 4096;
        const off_t at = platform::RealSysCalls().Lseek(fd, 0, SEEK_CUR);
        const off_t toBoundary = at < 0 ? 0 : Page - at % Page;
        if (at >= 0 && static_cast<off_t>(count) > toBoundary &&
            real(fd, buf, static_cast<size_t>(toBoundary)) < 0)
            ::_exit(1);
        ::_exit(KilledExitCode);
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
            if (Error == Killed) ::_exit(KilledExitCode);
            const int error = Error == ShortWrite ? EIO : Error;
            if constexpr (Releases(K)) real(args...);
            if constexpr (ReturnsError(K)) {
                return error;
            } else {
                errno = error;
                if constexpr (K == TSysCall::scMmap)
                    return MAP_FAILED;
                else if constexpr (std::is_pointer_v<R>)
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

// The C name of each kind and how to put its fault in the table, in the kinds' order.
struct TEntry {
    const char* Name;
    void (*Install)(TSysCalls&);
};
constexpr TEntry Entries[] = {
#define ZARN_ENTRY(name, result, params, real)                                                     \
    {#real, Install<TSysCall::sc##name, &TSysCalls::name>},
    ZARN_SYSCALLS(ZARN_ENTRY)
#undef ZARN_ENTRY
};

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
