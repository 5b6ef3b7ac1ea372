#include "platform/Process.h"

int main(int argc, char** argv) {
    platform::EnsureStdDescriptors();
    platform::SetArguments(argc, argv);
    return 0;
}
