#pragma once
// Keys from the console. A key without a character (cursor, editing and function keys)
// is read as the character 0 followed, on the next read, by its scan code; the terminal
// and its translation are described in platform/Keyboard.h. When standard input has
// ended, a read gives Enter (13).

// Writes out the console output collected so far, waits until a key is there and
// returns it.
char WaitKey();
// Reads and discards every key that is already waiting.
void FlushKeys();
