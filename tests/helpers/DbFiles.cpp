#include "helpers/DbFiles.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

const std::vector<std::string> DbFileNames = {"zarnd.usr", "zarnd.grp", "zarnd.sha", "zarnd.mem"};

TDbImage ReadDbFiles() {
    TDbImage image;
    for (const std::string& name : DbFileNames)
        image[name] = Exists(name) ? std::optional<Bytes>(ReadFileBytes(name)) : std::nullopt;
    return image;
}

namespace {

// Writes over the old contents and then sets the size, instead of emptying the file first:
// on ext4 a file emptied and written again is forced to the disk at its close, which costs a
// test that puts files back thousands of times whole seconds.
void Overwrite(const std::string& name, const Bytes& bytes) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + name);
    const bool ok =
        ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
        ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    ::close(fd);
    if (!ok) throw std::runtime_error("cannot write " + name);
}

} // namespace

void WriteDbFiles(const TDbImage& image) {
    for (const auto& [name, bytes] : image) {
        if (bytes)
            Overwrite(name, *bytes);
        else
            std::filesystem::remove(name);
    }
}

std::string DbDifference(const TDbImage& expected, const TDbImage& actual) {
    for (const std::string& name : DbFileNames) {
        const auto e = expected.find(name), a = actual.find(name);
        const std::optional<Bytes> want = e == expected.end() ? std::nullopt : e->second;
        const std::optional<Bytes> got = a == actual.end() ? std::nullopt : a->second;
        if (want == got) continue;
        if (!want)
            return name + ": exists (" + std::to_string(got->size()) + " bytes), expected none";
        if (!got) return name + ": missing, expected " + std::to_string(want->size()) + " bytes";
        const auto at = std::mismatch(want->begin(), want->end(), got->begin(), got->end());
        return name + ": " + std::to_string(got->size()) + " bytes, expected " +
               std::to_string(want->size()) + "; first difference at byte " +
               std::to_string(at.first - want->begin());
    }
    return "";
}

} // namespace testing_support
