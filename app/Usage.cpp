/*
 * Writes the two help texts of zarnacct to the console, each from a fixed table of lines that goes
 * out from top to bottom through WriteLine. The longer text begins by calling the function for the
 * shorter one, so the short commands are worded in one place and show up in both. Nothing here
 * reads the command line, keeps state or returns a result: the caller decides which text is due
 * and what exit code follows.
 */
#include "app/Usage.h"

#include "cli/ConsoleOutput.h"

// A command added to this table also appears in the --help text, as ShowHelp starts with this
// function. The strings have no line end of their own and leave that to WriteLine.
void ShowUsage() {
    // Options start after four blanks, their descriptions at column 41.
    static constexpr const char* Lines[] = {
        "Usage:",
        "  zarnacct [parameters]",
        "    -l[u|g|s]                           List users/groups or shares (u, g or s)",
        "    -lu [username]                      List specific user with statistics",
        "    -au [username] [password]           Add a new user",
        "    -ag [groupname]                     Add a new group",
        "    -as [localpath] [ftppath] [access]  Add a share",
        "          [userid] [groupid]",
        "    -am [groupid] [userid]              Add a user to a group",
        "    -du [userid]                        Delete a user",
        "    -dg [groupid]                       Delete a group",
        "    -ds [shareid]                       Delete a share",
        "    -dm [groupid] [userid]              Remove a user from a group",
    };
    // The loop takes its length from the array, so a line can be added or removed without a count
    // to keep in step.
    for (const char* line : Lines)
        WriteLine(line);
}

// The text is written by hand and draws on no option table or exit code constant. A change to an
// option, its default or an exit code therefore has to be repeated here, or the help will tell
// something else than the program does.
void ShowHelp() {
    // This has to come first: the table below has no heading of its own and opens with more
    // commands, which read on from the last usage line.
    ShowUsage();
    // Descriptions keep to the column of the usage text, and one that runs on is indented by 40
    // blanks to meet it.
    static constexpr const char* Lines[] = {
        "  zarnacct --set-password [username] [password]",
        "                                        Change a password, keep the rest",
        "  zarnacct --backup=DIR                 Copy the database into DIR at one moment",
        "  zarnacct --batch=FILE [--dry-run] [--ignore-missing]",
        "  zarnacct --help | -h | --version",
        "",
        "Options:",
        "    --help, -h                          Show this text",
        "    --version                           Show the version",
        "    --wait=SECONDS                      Give up after SECONDS while another",
        "                                        program holds a file (default: wait)",
        "    --batch=FILE                        Run the commands of FILE (- for standard",
        "                                        input), one a line, all or nothing",
        "    --dry-run                           Print what a change or batch would write",
        "                                        and the rights it would grant and take",
        "                                        away; write nothing",
        "    --ignore-missing                    Skip batch lines that find nothing there",
        "    --password-fd=N                     In a batch, a password \"-\" is the next",
        "                                        line of descriptor N",
        "    --dir=DIR                           The database in DIR, not in the current",
        "                                        directory (default: $ZARN_DIR)",
        "    --password-stdin                    With -au NAME or --set-password NAME:",
        "                                        the password from standard input, asked",
        "                                        for twice on a terminal (without echo)",
        "    --format=tsv|json                   A listing as records for programs, in",
        "                                        UTF-8, without the banner (default:",
        "                                        text); zarnacct(1) names the columns",
        "    --charset=utf-8                     The arguments are UTF-8: converted to",
        "                                        code page 865 first (default: cp865,",
        "                                        the bytes as given)",
        "",
        "A user or group id may be given as the record's name.",
        "",
        "Exit codes:",
        "    0   the command did what was asked",
        "    1   a file could not be read or written",
        "    2   a parameter or option was refused; nothing was changed",
        "    3   nothing there: no such user, group, share or membership",
        "    99  more than nine parameters",
    };
    for (const char* line : Lines)
        WriteLine(line);
}
