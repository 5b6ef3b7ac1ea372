// Parses its own command line and prints what the parser made of it, one item a line:
// "main N <text>" for positional parameters, "opt L <value>" for options.
#include "cli/Params.h"
#include "platform/Process.h"

#include <cstdio>

int main(int argc, char** argv) {
    platform::SetArguments(argc, argv);
    const TParams params;
    for (int i = 1; i <= params.MainCount; ++i)
        std::printf("main %d %s\n", i, params.MainParam[i].Str().c_str());
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (params.On(letter))
            std::printf("opt %c %s\n", letter, params.Value(letter).Str().c_str());
    return 0;
}
