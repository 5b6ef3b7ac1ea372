#pragma once
// The process itself: its argument list, its standard descriptors and its end.

#include <cstdint>
#include <span>

namespace platform {

// Makes sure descriptors 0, 1 and 2 are open (onto /dev/null when they are not), so that
// a file opened later can never land on standard output and receive console text.
void EnsureStdDescriptors();

// Ignores SIGXFSZ, so that a write past the file size limit (ulimit -f) fails with EFBIG
// and can be reported, instead of ending the process.
void IgnoreFileSizeSignal();

// The program's arguments, recorded by main; argument 0 is the program's own name.
void SetArguments(int argc, char** argv);
std::span<char* const> Arguments();

// Large blocks of memory (1 MiB and more) are mapped on their own and go back to the system
// when they are freed. The C library otherwise raises that bound after the first large
// block is freed and keeps later ones in its heap, so that memory a program let go counts
// towards its size for the rest of the run.
void ReturnLargeBlocks();

// A number that differs from one call and one process to the next (the time in
// nanoseconds mixed with the process id): a tag, not a secret.
std::uint64_t UniqueNumber();

// Ends the process at once with the given exit code.
[[noreturn]] void ExitProcess(int code);

} // namespace platform
