#pragma once
// The usage text: 13 lines, written after the banner when the command line names no
// command.
void ShowUsage();

// The answer to -h and --help, without the banner: the usage text, then the long options
// and the table of exit codes.
void ShowHelp();
