#pragma once
// What the two programs' command lines share: the long options both take and their
// handling, and the version both report.
//
//   --help          the usage, on standard output, exit 0
//   --version       the program's name and version, exit 0
//   --wait=SECONDS  give up an open after SECONDS (a whole number, 0 to 2147483) while
//                   another program holds the file; without it an open waits as long as
//                   it takes. Either way a wait of more than a second is said on standard
//                   error, once per file.
//   --dir=DIR       the database in directory DIR instead of the current one; without it,
//                   the directory that ZARN_DIR names in the environment (an empty value
//                   counts as none). Every file name of the database (db/FileNames.h) is set
//                   to its name in DIR, so the journals lie there too, and every line that
//                   names a file names it as opened ("srv/zarnd.usr").
//   --format=FORM   the output of a listing or check: text (the default), tsv or json
//                   (cli/RecordOutput.h); any other value is refused
//   --charset=SET   what the arguments are written in: cp865 (the default: bytes as given,
//                   which the database stores as they are) or utf-8 (converted to code page
//                   865 before use; one that does not convert is refused). The name's case
//                   does not count, and utf8 is utf-8 too.
// A refused value is a refused option: the program says so on standard error and ends with
// its exit code for a usage error, before anything is read.

#include "cli/LongOptions.h"
#include "cli/RecordOutput.h"
#include "text/CodePageUtf8.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr TLongOption HelpOption{"help", false};
inline constexpr TLongOption VersionOption{"version", false};
inline constexpr TLongOption WaitOption{"wait", true};
inline constexpr TLongOption DirOption{"dir", true};

// The environment's default for --dir.
inline constexpr const char* DirVariable = "ZARN_DIR";
inline constexpr TLongOption FormatOption{"format", true};
inline constexpr TLongOption CharsetOption{"charset", true};

// The version of both programs, as the banner names it.
inline constexpr const char* ProgramVersion = "0.25";

// Sets the process's lock wait (io/LockWait.h) from the options: the notice line always,
// the limit when --wait is given. False, with Error ready to follow "<program>: ", when the
// value of --wait is no whole number of seconds in range.
bool ApplyWaitOption(const TLongOptions& options, std::string& error);

// Empty when Dir names a directory (a symbolic link to one included); else the reason,
// ready to follow "<program>: ", naming Dir and What it came from ("--dir", "ZARN_DIR"):
// it does not exist, it is no directory, or it cannot be looked at (the system's reason).
std::string DirectoryFault(std::string_view dir, std::string_view what);

// Points the database's file names into the directory of --dir or ZARN_DIR, when either is
// given; without both the names stay as they are. False, with Error ready to follow
// "<program>: " and the names unchanged, when that directory does not exist, is no
// directory, or is too long a name to hold the files' names.
bool ApplyDirOption(const TLongOptions& options, std::string& error);

// The form of --format's last value, ofText without it. False, with Error ready to follow
// "<program>: ", for a value that names no form.
bool ReadFormatOption(const TLongOptions& options, TOutputFormat& format, std::string& error);

// The arguments to go on with in Args: Options.Rest as given, or with --charset=utf-8 each
// of them converted to code page 865 and kept in Storage (which must outlive Args); the
// cut notes are then told that the parameters are code page bytes (app/FieldFit.h). False,
// with Error ready to follow "<program>: ", for a value that names no charset, or an
// argument that is not UTF-8 or holds a character the code page lacks: the line names the
// argument and the character (`argument "Łukasz" holds "Ł" (U+0141), which code page 865
// lacks`).
bool ApplyCharsetOption(const TLongOptions& options, std::vector<std::string>& storage,
                        std::vector<const char*>& args, std::string& error);

// Converts Text, the value of a long option that is a text argument (the name of
// --set-password), as ApplyCharsetOption converts the arguments: with --charset=utf-8 to
// code page 865 in place, else not at all. False, with Error, when it does not convert.
bool ConvertLikeArguments(const TLongOptions& options, std::string& text, std::string& error);

// Whether --charset names UTF-8 (its last value; the value was checked by ApplyCharsetOption).
bool CharsetIsUtf8(const TLongOptions& options);

// Why Text, a What ("argument"), did not convert from UTF-8 (text/CodePageUtf8.h), in the
// words of the refusals above: `argument "Łukasz" holds "Ł" (U+0141), which code page 865
// lacks`, `argument "caf\xE9" is not UTF-8 (byte 4)` (the text as given).
std::string Utf8FaultText(std::string_view what, std::string_view text, const TUtf8Fault& fault);
