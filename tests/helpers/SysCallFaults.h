#pragma once
// Makes the n-th call through the platform's system-call table fail, for as long as the
// object lives; the table is put back afterwards. One fault is armed at a time.
//
// A struck call fails the way the real one does: -1 (a null pointer, MAP_FAILED for mmap, 0
// for isatty) with errno set, or, for the posix_spawn family, the error returned. A struck
// close, closedir or posix_spawn*_destroy still releases what it was given, as Linux does, so
// a test that strikes it leaks nothing. A fault that does not strike changes nothing: every
// call goes to the real one with its own arguments, and the count is one increment. Writes
// to standard output and standard error are neither counted nor struck: the faults are for the
// files, and lost console output has tests of its own (a stream onto /dev/full).

#include "platform/SysCalls.h"

#include <ostream>

namespace testing_support {

// One kind per entry of platform::TSysCalls, in its order and named after it (scOpen,
// scSpawnAttrInit, ...), and scAny for every call.
enum class TSysCall {
#define ZARN_SYSCALL_KIND(name, result, params, real) sc##name,
    ZARN_SYSCALLS(ZARN_SYSCALL_KIND)
#undef ZARN_SYSCALL_KIND
    // Every call through the table, whatever its kind: "the nth call of this command".
    scAny,
};

// The C name of the call ("open", "posix_spawnattr_init", ...), or "any".
const char* SysCallName(TSysCall call);
// So that GoogleTest prints a kind by its name.
void PrintTo(TSysCall call, std::ostream* out);

// In place of an errno: a full disk seen part-way. A struck write of more than one byte
// writes half its bytes (so at least one fewer than asked) and reports that count as a
// success; the next write, on any descriptor, then fails with ENOSPC, and later writes
// pass again. A struck write of one byte fails with ENOSPC at once; any other struck call
// fails with EIO.
inline constexpr int ShortWrite = -1;
// In place of an errno: a kill. The struck call does not return: the process ends at once
// with KilledExitCode, as if killed there. A struck write that crosses a 4 KiB page of its
// file first lets its bytes up to the first page boundary through, as a kill in the middle
// of a write may: the kernel copies a write page by page and stops between two pages, so
// bytes within one page go through whole or not at all.
inline constexpr int Killed = -2;
inline constexpr int KilledExitCode = 77;

class TSysCallFault {
public:
    // The nth call (1 = the next one) of the given kind fails with error (an errno or
    // ShortWrite); later calls pass. With nth 0 the fault never strikes and only counts.
    TSysCallFault(TSysCall call, int nth, int error);
    ~TSysCallFault();
    TSysCallFault(const TSysCallFault&) = delete;
    TSysCallFault& operator=(const TSysCallFault&) = delete;

    // How many calls of the kind (of any kind for scAny) were made while it was armed.
    int Calls() const;
    // Whether the nth call came, and which kind of call it was.
    bool Struck() const;
    TSysCall StruckCall() const; // scAny until it struck
};

} // namespace testing_support
