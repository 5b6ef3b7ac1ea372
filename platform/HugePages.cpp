#include "platform/HugePages.h"

#include "platform/SysCalls.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {

void AdviseHugePages(void* data, std::size_t bytes) {
    constexpr std::uintptr_t stretch = std::uintptr_t{1} << 21;
    // Below this a block gains too little to be worth the system call and the split map.
    if (data == nullptr || bytes < 2 * stretch) return;
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (from + stretch - 1) & ~(stretch - 1);
    const std::uintptr_t last = (from + bytes) & ~(stretch - 1);
    if (first >= last) return;
#ifdef MADV_HUGEPAGE
    (void)Sys().Madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

} // namespace platform
