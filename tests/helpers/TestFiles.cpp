/*
 * Gives a test a private working directory and moves whole files between disk and memory. The
 * constructor notes the current directory and the umask before it changes them, and the destructor
 * puts both back and then deletes the tree. The text functions go through the byte ones, and both
 * directions open files in binary mode, so line ends and zero bytes survive a round trip.
 */
#include "helpers/TestFiles.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

TScratchDir::TScratchDir()
    : Previous(std::filesystem::current_path()), PreviousUmask(::umask(022)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zarn-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so Dir can only be set after it
    // succeeds.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Dir = pattern;
    std::filesystem::current_path(Dir);
    // The programs would work in the directory it names instead (a developer's database).
    ::unsetenv("ZARN_DIR");
}

TScratchDir::~TScratchDir() {
    ::umask(static_cast<mode_t>(PreviousUmask));
    // The error code keeps a filesystem failure from throwing out of the destructor. The process
    // leaves the directory before it is removed.
    std::error_code ec;
    std::filesystem::current_path(Previous, ec);
    std::filesystem::remove_all(Dir, ec);
}

void WriteFileBytes(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteFileText(const std::string& name, const std::string& text) {
    WriteFileBytes(name, Bytes(text.begin(), text.end()));
}

Bytes ReadFileBytes(const std::string& name) {
    // One read of the whole file: tests read files of several megabytes.
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    // A file that cannot be opened gives the same empty result as an empty one; use Exists to tell
    // them apart.
    if (!in) return {};
    // The stream was opened at its end, so its position is the file's size.
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::string ReadFileText(const std::string& name) {
    const Bytes b = ReadFileBytes(name);
    return std::string(b.begin(), b.end());
}

bool Exists(const std::string& name) {
    return std::filesystem::exists(name);
}

} // namespace testing_support
