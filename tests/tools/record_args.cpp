// Test helper: records how it was started and ends as told.
//   ZARN_RECORD_FILE  file that receives argument 0 and every argument, each ended by a NUL
//                     (written beside it first, so the file is complete once it exists)
//   ZARN_EXIT_CODE    exit code (default 0)
//   ZARN_RAISE        a signal number to end by instead of exiting
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (const char* file = std::getenv("ZARN_RECORD_FILE")) {
        const std::string temp = std::string(file) + ".tmp";
        if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
            for (int i = 0; i < argc; ++i) {
                std::fputs(argv[i], f);
                std::fputc('\0', f);
            }
            std::fclose(f);
            std::rename(temp.c_str(), file);
        }
    }
    if (const char* sig = std::getenv("ZARN_RAISE")) {
        std::signal(std::atoi(sig), SIG_DFL);
        std::raise(std::atoi(sig));
    }
    const char* code = std::getenv("ZARN_EXIT_CODE");
    return code ? std::atoi(code) : 0;
}
