#pragma once
// How long an open waits while another program holds the file, for the whole process: a
// program sets it once from its command line (--wait=SECONDS), and every record file's
// open keeps to it beside its own time-out. While an open waits, the notice is called
// once, after one second, with the file's name, so that a wait never goes unsaid.

#include <cstdint>
#include <string_view>

using TLockWaitNotice = void (*)(std::string_view file);

struct TLockWait {
    std::int32_t LimitMs = 2147483647; // the longest wait of one open; never passes by default
    TLockWaitNotice Notice = nullptr;  // called after one second of waiting, if set
};

// The notice comes after this long.
constexpr std::int32_t LockWaitNoticeMs = 1000;

void SetLockWait(const TLockWait& wait);
const TLockWait& LockWait();
