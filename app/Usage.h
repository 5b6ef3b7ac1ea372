#pragma once
// The usage text: 13 lines, written after the banner when the command line names no
// command.

void ShowUsage();
