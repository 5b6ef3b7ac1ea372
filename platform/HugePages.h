#pragma once
// Large working memory in huge pages where the system offers them on request.
//
// A table of many megabytes that is filled once and then read at random places (the pairs
// of a membership file put into group order) costs a page fault and a cleared page for
// every 4 KiB, and a miss of the address cache on almost every access. Marked before its
// first write, its whole 2 MiB stretches are given huge pages instead. Where the system
// has no such pages, or gives them to every program anyway, the mark changes nothing.

#include <cstddef>

namespace platform {

// Asks for huge pages for the whole 2 MiB stretches within Bytes from Data, memory that
// has not been written yet (a fresh allocation). Blocks of less than two stretches are
// left as they are; a refusal by the system is ignored, as the memory serves either way.
void AdviseHugePages(void* data, std::size_t bytes);

} // namespace platform
