#pragma once
// Helpers for tests that touch files: a fresh scratch directory that is the current
// directory for the length of a test, and whole-file reads and writes for fixtures.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// Makes a fresh directory under the system's temporary directory and enters it; leaves and
// removes it again on destruction. ZARN_DIR is taken out of the environment, so that the
// programs a test runs work on the scratch directory's database. Meanwhile the umask is 022, so
// that the files a test or a program it starts creates get the same permission bits wherever the
// tests run.
class TScratchDir {
public:
    TScratchDir();
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    const std::filesystem::path& Path() const { return Dir; }

private:
    std::filesystem::path Dir;
    std::filesystem::path Previous;
    unsigned PreviousUmask;
};

// A test fixture whose every test runs in its own scratch directory.
class ScratchTest : public ::testing::Test {
protected:
    TScratchDir Scratch;
};

void WriteFileBytes(const std::string& name, const Bytes& bytes);
void WriteFileText(const std::string& name, const std::string& text);
Bytes ReadFileBytes(const std::string& name);
std::string ReadFileText(const std::string& name);
bool Exists(const std::string& name);

// The bytes of any trivially copyable record.
template <class T> Bytes ImageOf(const T& rec) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&rec);
    return Bytes(p, p + sizeof(T));
}
// The concatenated images of several records: a fixture file.
template <class T> Bytes ImagesOf(const std::vector<T>& recs) {
    Bytes out;
    for (const T& r : recs) {
        const Bytes one = ImageOf(r);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

} // namespace testing_support
