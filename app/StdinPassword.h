#pragma once
// --password-stdin: the password of `-au NAME` or `--set-password NAME` comes from standard
// input, so that it never stands in the argument list (which any user of the machine may
// read while the command runs) or in the shell's history.
//
// Off a terminal (a pipe, a file) the password is the first line of standard input without
// its line end (LF, or CR LF), and nothing after that line is read. An input that ends before
// its first byte holds no password and is refused; an empty line is an empty password, as ""
// is on the command line.
//
// On a terminal the tool asks twice, "Password: " and "Again: ", on the terminal itself,
// with the echo off (platform/SecretPrompt.h), and refuses when the two differ or when Ctrl-D
// ends the input. The prompts come before any file is held, so a person who takes their time
// keeps no other program waiting.

#include "cli/LongOptions.h"
#include "platform/Status.h"

#include <cstddef>
#include <string>

inline constexpr TLongOption PasswordStdinOption{"password-stdin", false};

// The longest line taken as a password (it is stored cut to 8 all the same): a longer one is
// most likely a file given by mistake, and an endless input cannot hold the tool.
inline constexpr std::size_t PasswordLineRoom = 4096;

struct TStdinPassword {
    std::string Password;
    std::string Refusal; // why no password was taken (exit code 2), ready to follow
                         // "zarnacct: "; empty when Password holds it
    TStatus Failure;     // standard input could not be read, or the terminal not written
};

// Reads the password as above. The console output gathered so far is written out first
// when a prompt follows, so that the banner stands above it.
TStdinPassword ReadStdinPassword();
