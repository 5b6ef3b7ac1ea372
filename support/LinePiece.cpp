/*
 * Reads one window with ReadLine, then looks at up to two bytes beyond it for a line end that was
 * split or left over, and seeks to just after that line end or back to the window's edge.
 */
#include "support/LinePiece.h"

bool ReadLinePiece(TRecFile& file, ShortStr<255>& s) {
    if (!file.ReadLine(s)) return false;
    if (file.LineEnded) return true;
    const std::int32_t pos = file.FilePos();
    char next[2];
    std::int32_t got = 2;
    if (!file.ReadBlock(next, got)) got = 0;

    std::int32_t lineEnd = 0; // bytes after the window that belong to the line end
    const bool crLast = !s.Empty() && s[s.Length() - 1] == '\r';
    if (got >= 1 && next[0] == '\n') {
        lineEnd = 1;
        // The window took in the CR of a CR LF, so it is line end, not text.
        if (crLast && !file.LfOnly) s.SetLength(s.Length() - 1);
    } else if (got == 2 && next[0] == '\r' && next[1] == '\n' && !file.LfOnly) {
        lineEnd = 2;
    }
    file.Seek(pos + lineEnd);
    if (lineEnd > 0) file.LineEnded = true;
    return true;
}
