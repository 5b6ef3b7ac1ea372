#include "platform/FileMap.h"

#include "platform/SysCalls.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {
namespace {

// The watched map, for the handler; written only while SIGBUS is blocked or not yet ours.
volatile std::uintptr_t WatchFrom = 0, WatchTo = 0;
volatile sig_atomic_t CutSeen = 0;
std::uintptr_t PageMask = 0; // set before the handler is ours
int Depth = 0;               // watches alive
struct sigaction Previous {};

void OnBus(int sig, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const std::uintptr_t from = WatchFrom, to = WatchTo;
    if (at >= from && at < to) {
        // Zeros in place of the pages that are gone, so that the read can go on; mmap is
        // a plain system call here, safe in a handler.
        const std::uintptr_t page = at & PageMask;
        void* zeros = ::mmap(reinterpret_cast<void*>(page), to - page, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            CutSeen = 1;
            return;
        }
    }
    // Not ours: what would have happened without the watch.
    if ((Previous.sa_flags & SA_SIGINFO) != 0 && Previous.sa_sigaction != nullptr) {
        Previous.sa_sigaction(sig, info, context);
        return;
    }
    if (Previous.sa_handler != SIG_DFL && Previous.sa_handler != SIG_IGN &&
        Previous.sa_handler != nullptr) {
        Previous.sa_handler(sig);
        return;
    }
    // A fault is made again on return and now ends the process; a SIGBUS sent by a
    // program is sent again.
    ::signal(SIGBUS, SIG_DFL);
    if (info->si_code <= 0) ::raise(SIGBUS);
}

} // namespace

std::size_t MapGranule() {
    static const auto granule = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return granule;
}

TStatus MapFileRange(TFileHandle handle, std::int64_t offset, std::size_t length, const void*& data,
                     bool populate) {
    void* at = Sys().Mmap(nullptr, length, PROT_READ, MAP_SHARED | (populate ? MAP_POPULATE : 0),
                          handle, static_cast<off_t>(offset));
    if (at == MAP_FAILED) return TStatus::Of(TOp::opRead, errno);
    data = at;
    return {};
}

TStatus UnmapFileRange(const void* data, std::size_t length) {
    if (Sys().Munmap(const_cast<void*>(data), length) != 0) return TStatus::Of(TOp::opRead, errno);
    return {};
}

TMapWatch::TMapWatch() {
    if (Depth > 0) { // a scan within a scan: the outer watch's handler serves, its map waits
        OuterFrom = WatchFrom;
        OuterTo = WatchTo;
        OuterCut = CutSeen != 0;
        WatchFrom = 0;
        WatchTo = 0;
        CutSeen = 0;
        Nested = Installed = true;
        ++Depth;
        return;
    }
    PageMask = ~(static_cast<std::uintptr_t>(MapGranule()) - 1);
    WatchFrom = 0;
    WatchTo = 0;
    CutSeen = 0;
    struct sigaction act {};
    act.sa_sigaction = OnBus;
    act.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&act.sa_mask);
    Installed = Sys().Sigaction(SIGBUS, &act, &Previous) == 0;
    if (Installed) ++Depth;
}

TMapWatch::~TMapWatch() {
    if (!Installed) return;
    --Depth;
    if (Nested) {
        WatchFrom = 0;
        WatchTo = OuterTo;
        WatchFrom = OuterFrom;
        CutSeen = OuterCut ? 1 : 0;
        return;
    }
    Sys().Sigaction(SIGBUS, &Previous, nullptr);
    WatchFrom = 0;
    WatchTo = 0;
}

void TMapWatch::Watch(const void* data, std::size_t length) {
    WatchFrom = 0; // never a range half old, half new
    WatchTo = reinterpret_cast<std::uintptr_t>(data) + length;
    WatchFrom = reinterpret_cast<std::uintptr_t>(data);
    CutSeen = 0;
}

bool TMapWatch::Cut() const {
    return CutSeen != 0;
}

} // namespace platform
