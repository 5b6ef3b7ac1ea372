#pragma once
// The names of the database files. Each operation opens its file under the setting's value
// at the moment of the call, so a program may redirect them. The defaults have no
// directory part: the files lie in the current directory.

#include "text/ShortStr.h"

extern ShortStr<255> UserFileName;   // "zarnd.usr", user records
extern ShortStr<255> GroupFileName;  // "zarnd.grp", group records
extern ShortStr<255> ShareFileName;  // "zarnd.sha", share records
extern ShortStr<255> MemberFileName; // "zarnd.mem", membership records
extern ShortStr<255> UsageLogName;   // "zarnduse.log", the server's usage log
extern ShortStr<255> IpiFileName;    // "zarnd.ipi", not opened by this system
extern ShortStr<255> IpxFileName;    // "zarnd.ipx", not opened by this system
extern ShortStr<255> CommandLogName; // "zarndcmd.log", not opened by this system

// Puts every setting back to its default.
void ResetFileNames();
