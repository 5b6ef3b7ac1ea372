/*
 * Reads one key, or discards the waiting keys while a TKeyMode object stays alive.
 */
#include "util/ConsoleKeys.h"

#include "platform/Keyboard.h"

char WaitKey() {
    return static_cast<char>(platform::ReadKey());
}

void FlushKeys() {
    const platform::TKeyMode hold;
    while (platform::KeyWaiting())
        platform::ReadKey();
}
