#pragma once
// What the fuzz targets share: a check that ends the run with a message when a promise of
// the code under test is broken (libFuzzer then keeps the input as a crash file), and a
// scratch directory with whole-file reads and writes for the targets that work on files.

#include "text/ShortStr.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::fuzz::Fail(#cond, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
    std::abort();
}

// A fresh directory of this process under the temporary directory; removed when the run
// ends normally (a crash leaves it for a look).
inline const std::filesystem::path& ScratchDir() {
    struct TDir {
        std::filesystem::path Path;
        TDir() {
            std::random_device seed;
            for (;;) {
                Path =
                    std::filesystem::temp_directory_path() / ("zarnfuzz-" + std::to_string(seed()));
                if (std::filesystem::create_directory(Path)) break;
            }
        }
        ~TDir() {
            std::error_code ignored;
            std::filesystem::remove_all(Path, ignored);
        }
    };
    static const TDir dir;
    return dir.Path;
}

// The name of a file in the scratch directory, as the system's file names take it.
inline ShortStr<255> ScratchName(std::string_view name) {
    const std::string full = (ScratchDir() / name).string();
    FUZZ_CHECK(full.size() < 255); // the record file wants room for a NUL after the name
    return ShortStr<255>(full);
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    FUZZ_CHECK(out.good());
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace fuzz
