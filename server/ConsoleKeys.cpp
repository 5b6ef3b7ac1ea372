#include "server/ConsoleKeys.h"

#include "cli/ConsoleOutput.h"
#include "platform/Keyboard.h"

char WaitKey() {
    FlushOutput(); // what was written must be seen before the key is asked for
    return static_cast<char>(platform::ReadKey());
}

void FlushKeys() {
    const platform::TKeyMode hold;
    while (platform::KeyWaiting())
        platform::ReadKey();
}
