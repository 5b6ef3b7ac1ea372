#include "app/Banner.h"

#include "cli/ConsoleOutput.h"

void WriteBanner() {
    // The byte 0xE1 after "0.25" is the beta sign of the console's code page.
    NewLine();
    WriteLine("zarnAcct - Account Manager for zarnd - Version 0.25\xE1 of 21:30 22th Jan 1997");
    NewLine();
    WriteLine("Keeps the account files of zarnd in the current directory");
    NewLine();
}
