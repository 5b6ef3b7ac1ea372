#pragma once
// What the benchmarks share: a scratch directory that is the current directory while it
// lives, and fixture files written from records.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

class TBenchDir {
public:
    // A fresh directory named after Tag and this process, entered at once; ZARN_DIR is
    // taken out of the environment, so that the tools work on the scratch database.
    explicit TBenchDir(const std::string& tag)
        : Previous(std::filesystem::current_path()),
          Dir(std::filesystem::temp_directory_path() /
              ("zarn-bench-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        std::filesystem::current_path(Dir);
        // The tools would work in the directory it names instead (a real database).
        ::unsetenv("ZARN_DIR");
    }
    ~TBenchDir() {
        std::error_code ec;
        std::filesystem::current_path(Previous, ec);
        std::filesystem::remove_all(Dir, ec);
    }
    TBenchDir(const TBenchDir&) = delete;
    TBenchDir& operator=(const TBenchDir&) = delete;

private:
    std::filesystem::path Previous, Dir;
};

// A file holding the images of Recs, one after the other.
template <class T> void WriteRecordFile(const std::string& name, const std::vector<T>& recs) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(recs.data()),
              static_cast<std::streamsize>(recs.size() * sizeof(T)));
}
