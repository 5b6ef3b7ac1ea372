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

#include <string>
#include <string_view>

// Puts every setting back to its default (the current directory).
void ResetFileNames();

// Sets every setting to its default name in directory Dir ("srv/db" gives "srv/db/zarnd.usr"),
// so that the database files, and their journals beside them, all lie in Dir. False, with
// nothing changed, when a name in Dir would be longer than a file name can be (254
// characters) or Dir is empty.
bool PlaceFileNamesIn(std::string_view dir);

// The directory that PlaceFileNamesIn set, as given; empty while the names are the defaults.
const std::string& FileNamesDirectory();
