/*
 * Puts counting wrappers in place of six entries of the platform's system-call table and passes
 * each call on to the entry it replaced, unless it is the one chosen to fail. SpyOpen records the
 * path of each descriptor it hands out, and the other wrappers look it up, since they are given
 * only a number. The state is at file level, shared by the free functions, so one spy can live at
 * a time.
 */
#include "helpers/FileCallSpy.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace testing_support {
namespace {

bool Armed = false;
platform::TSysCalls Saved;
std::map<std::string, int> OpenCount, WriteCount;
std::map<int, std::string> PathOf; // open descriptors by the path they were opened with

std::string FailPath;
TSysCall FailCall = TSysCall::scAny;
int FailNth = 0, FailError = 0, FailSeen = 0;
bool FailStruck = false;

// Counts a call of Kind on Path; true when it is the one to fail (errno is then set).
bool Strikes(TSysCall kind, const std::string& path) {
    // The order of the tests matters: FailSeen grows only for a call of the right kind on the
    // right path. With FailNth 2, the first match makes it 1 and passes, the second strikes, and
    // later ones pass because FailStruck is set.
    if (FailStruck || kind != FailCall || path != FailPath || ++FailSeen != FailNth) return false;
    FailStruck = true;
    errno = FailError;
    return true;
}

std::string PathOfFd(int fd) {
    const auto p = PathOf.find(fd);
    return p == PathOf.end() ? std::string() : p->second;
}

int SpyOpen(const char* path, int flags, mode_t mode) {
    ++OpenCount[path];
    if (Strikes(TSysCall::scOpen, path)) return -1;
    const int fd = Saved.Open(path, flags, mode);
    if (fd >= 0) PathOf[fd] = path;
    return fd;
}

int SpyClose(int fd) {
    // Forgotten before the close, after which the number may be given out again.
    PathOf.erase(fd);
    return Saved.Close(fd);
}

int SpyFstat(int fd, struct stat* st) {
    if (Strikes(TSysCall::scFstat, PathOfFd(fd))) return -1;
    return Saved.Fstat(fd, st);
}

off_t SpyLseek(int fd, off_t offset, int whence) {
    if (Strikes(TSysCall::scLseek, PathOfFd(fd))) return -1;
    return Saved.Lseek(fd, offset, whence);
}

ssize_t SpyRead(int fd, void* buf, size_t count) {
    if (Strikes(TSysCall::scRead, PathOfFd(fd))) return -1;
    return Saved.Read(fd, buf, count);
}

ssize_t SpyWrite(int fd, const void* buf, size_t count) {
    const std::string path = PathOfFd(fd);
    if (!path.empty()) ++WriteCount[path];
    return Saved.Write(fd, buf, count);
}

} // namespace

TFileCallSpy::TFileCallSpy() {
    if (Armed) ADD_FAILURE() << "a file call spy is armed already";
    Armed = true;
    OpenCount.clear();
    WriteCount.clear();
    PathOf.clear();
    // No wrapper asks with scAny, so nothing strikes until Fail is called.
    FailCall = TSysCall::scAny;
    FailStruck = false;
    platform::TSysCalls& t = platform::Sys();
    // Copied before the entries change, since the wrappers call through it.
    Saved = t;
    t.Open = SpyOpen;
    t.Close = SpyClose;
    t.Fstat = SpyFstat;
    t.Lseek = SpyLseek;
    t.Read = SpyRead;
    t.Write = SpyWrite;
}

TFileCallSpy::~TFileCallSpy() {
    platform::Sys() = Saved;
    Armed = false;
}

void TFileCallSpy::Fail(const std::string& path, TSysCall call, int nth, int error) {
    FailPath = path;
    FailCall = call;
    FailNth = nth;
    FailError = error;
    FailSeen = 0;
    FailStruck = false;
}

bool TFileCallSpy::Struck() const {
    return FailStruck;
}

const std::map<std::string, int>& TFileCallSpy::Opens() const {
    return OpenCount;
}

const std::map<std::string, int>& TFileCallSpy::Writes() const {
    return WriteCount;
}

} // namespace testing_support
