/*
 * Builds one line from the local clock, the connection and the caller's text, and appends it to a
 * log held for that call alone.
 */
#include "server/UsageLog.h"

#include "db/FileNames.h"
#include "io/RecFile.h"
#include "platform/LocalTime.h"
#include "text/NumberText.h"
#include "text/Padding.h"

void LogUsage(const TConnRec& conn, ShortStr<255> text) {
    TRecFile f;
    f.Init(UsageLogName, ModeReadWriteDenyAll, 1, 0, NoTimeout);
    if (!f.OpenOrCreate()) return;
    // Read only once the file is held, so a writer that had to wait stamps the time its turn came.
    const platform::TDateTime now = platform::LocalNow();
    const ShortStr<255> line = IntToStr(now.Hours, 2) + ":" + IntToStr(now.Minutes, 2) + " " +
                               IntToStr(now.Day, 2) + "/" + IntToStr(now.Month, 2) + " " +
                               IntToStr(conn.ConnNo, 4) + " " + PadRight(conn.LoginName, 8, ' ') +
                               " " + text;
    f.AppendLine(line);
    f.Close();
}
