#include "helpers/SysCallFaults.h"

#include <cerrno>

namespace testing_support {
namespace {

TSysCall Kind;
int Nth = 0;
int Error = 0;
int Count = 0;

// True when this call is the one that must fail (and sets errno for it).
bool Strikes(TSysCall kind) {
    if (kind != Kind) return false;
    if (++Count != Nth) return false;
    errno = Error;
    return true;
}

int FaultOpen(const char* p, int f, mode_t m) {
    return Strikes(TSysCall::scOpen) ? -1 : platform::RealSysCalls().Open(p, f, m);
}
ssize_t FaultRead(int fd, void* b, size_t n) {
    return Strikes(TSysCall::scRead) ? -1 : platform::RealSysCalls().Read(fd, b, n);
}
ssize_t FaultWrite(int fd, const void* b, size_t n) {
    return Strikes(TSysCall::scWrite) ? -1 : platform::RealSysCalls().Write(fd, b, n);
}
int FaultFlock(int fd, int op) {
    return Strikes(TSysCall::scFlock) ? -1 : platform::RealSysCalls().Flock(fd, op);
}
int FaultClose(int fd) {
    // A failing close still releases the descriptor, as on Linux.
    if (Strikes(TSysCall::scClose)) {
        platform::RealSysCalls().Close(fd);
        errno = Error;
        return -1;
    }
    return platform::RealSysCalls().Close(fd);
}
int FaultFtruncate(int fd, off_t len) {
    return Strikes(TSysCall::scFtruncate) ? -1 : platform::RealSysCalls().Ftruncate(fd, len);
}

int FaultFstat(int fd, struct stat* st) {
    return Strikes(TSysCall::scFstat) ? -1 : platform::RealSysCalls().Fstat(fd, st);
}

} // namespace

TSysCallFault::TSysCallFault(TSysCall call, int nth, int error) {
    Kind = call;
    Nth = nth;
    Error = error;
    Count = 0;
    platform::TSysCalls& t = platform::Sys();
    t.Open = FaultOpen;
    t.Read = FaultRead;
    t.Write = FaultWrite;
    t.Flock = FaultFlock;
    t.Close = FaultClose;
    t.Ftruncate = FaultFtruncate;
    t.Fstat = FaultFstat;
}

TSysCallFault::~TSysCallFault() {
    platform::Sys() = platform::RealSysCalls();
}

int TSysCallFault::Calls() const {
    return Count;
}

} // namespace testing_support
