// Test helper: starts a grandchild that waits forever, writes "<own pid> <grandchild pid>"
// to the file named by its argument (complete once it is there under that name), then
// waits forever itself.
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const pid_t grandchild = ::fork();
    if (grandchild < 0) return 1;
    if (grandchild == 0)
        for (;;)
            ::pause();
    const std::string temp = std::string(argv[1]) + ".tmp";
    if (std::FILE* f = std::fopen(temp.c_str(), "w")) {
        std::fprintf(f, "%d %d\n", static_cast<int>(::getpid()), static_cast<int>(grandchild));
        std::fclose(f);
        std::rename(temp.c_str(), argv[1]);
    }
    for (;;)
        ::pause();
}
