#include "db/FileNames.h"

ShortStr<255> UserFileName;
ShortStr<255> GroupFileName;
ShortStr<255> ShareFileName;
ShortStr<255> MemberFileName;
ShortStr<255> UsageLogName;
ShortStr<255> IpiFileName;
ShortStr<255> IpxFileName;
ShortStr<255> CommandLogName;

void ResetFileNames() {
    UserFileName = "zarnd.usr";
    GroupFileName = "zarnd.grp";
    ShareFileName = "zarnd.sha";
    MemberFileName = "zarnd.mem";
    UsageLogName = "zarnduse.log";
    IpiFileName = "zarnd.ipi";
    IpxFileName = "zarnd.ipx";
    CommandLogName = "zarndcmd.log";
}

namespace {
// The settings start out zero (constant-initialised) and take their defaults here, before
// main runs.
const bool DefaultsSet = (ResetFileNames(), true);
} // namespace
