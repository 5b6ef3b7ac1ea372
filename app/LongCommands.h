#pragma once
// The long options of zarnacct that carry out a command of their own, or feed one its
// password:
//
//   --set-password NAME [PASSWORD]  a new password for user NAME, who keeps the rest
//                                   (app/SetPassword.cpp)
//   --backup=DIR                    a copy of the whole database in DIR, taken at one moment
//                                   (app/Backup.cpp)
//   --password-stdin                the password of -au NAME or --set-password NAME from
//                                   standard input (app/StdinPassword.h)
//
// A run carries out one command: a long command beside a one-letter one, beside the other
// long command, or given twice is refused (exit code 2), and so is --password-stdin beside
// anything but -au or --set-password. The refusals come before any file is read and before
// any prompt.

#include "app/StdinPassword.h"
#include "cli/LongOptions.h"

#include <optional>
#include <string>

inline constexpr TLongOption SetPasswordOption{"set-password", true};
inline constexpr TLongOption BackupOption{"backup", true};

struct TLongCommands {
    bool PasswordStdin = false;              // --password-stdin
    std::optional<std::string> PasswordUser; // --set-password NAME
    std::optional<std::string> BackupDir;    // --backup=DIR
};

// Reads them from the options. False, with Error ready to follow "zarnacct: ", when a long
// command is given twice.
bool TakeLongCommands(const TLongOptions& options, TLongCommands& commands, std::string& error);
