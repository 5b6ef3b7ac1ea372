#include "platform/SysCalls.h"

#include <cstdio>
#include <cstdlib>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

// The real entry for C function Fn: the function itself, or, where its type is not the
// entry's (open and fcntl are variadic), a function of the entry's type that passes its
// arguments on.
template <typename Entry, auto Fn> struct TPassOn;
template <typename R, typename... A, auto Fn> struct TPassOn<R (*)(A...), Fn> {
    static R Call(A... args) { return Fn(args...); }
};
template <typename Entry, auto Fn> constexpr Entry RealEntry() {
    if constexpr (requires { Entry{Fn}; })
        return Fn;
    else
        return &TPassOn<Entry, Fn>::Call;
}

const TSysCalls Real = {
#define ZARN_REAL_ENTRY(name, result, params, real) .name = RealEntry<result(*) params, &::real>(),
    ZARN_SYSCALLS(ZARN_REAL_ENTRY)
#undef ZARN_REAL_ENTRY
};

TSysCalls Current = Real;

} // namespace

TSysCalls& Sys() {
    return Current;
}
const TSysCalls& RealSysCalls() {
    return Real;
}

} // namespace platform
