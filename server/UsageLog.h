#pragma once
// The server's usage log: a text file (UsageLogName, "zarnduse.log" by default) that only
// grows, one line per call. Nothing in the system reads it.

#include "server/ConnRec.h"
#include "text/ShortStr.h"

// Appends one line and CR LF: "HH:MM DD/MM NNNN login    text", that is the local hour
// and minute, day and month (two digits each, no year, no seconds), Conn.ConnNo in four
// digits with leading zeros ("Err" when it needs more), Conn.LoginName padded with blanks
// or cut to 8 characters, and Text. A line longer than 255 characters is cut to 255, so at
// most 229 characters of a text reach the file after a four-digit number.
//
// The file is created when missing and held alone from the open to the close, so lines of
// several writers never interleave; a second writer waits until the first is done. When
// the file cannot be opened, or the write fails, the line is lost without a word: nothing
// is reported and nothing is printed.
void LogUsage(const TConnRec& conn, ShortStr<255> text);
