#pragma once
// The rights that a user or a group holds on a local path, gathered from every share.
// Only the database files are read (shares, and for a user also groups and memberships),
// each record through its own short open; nothing is written, printed or cached.
//
// A share applies to a path when its LocalPath is empty, or when the path equals
// LocalPath or lies below it, ignoring case (UpperStr, so the Nordic letters fold too):
// the path must begin with LocalPath, and LocalPath must end in "\" or "/" or the path's
// next character must be one. A share of C:\FTP covers C:\FTP and c:\ftp\pub\file, not
// C:\FTPDATA\x and not C:\FT. FtpPath plays no part.
//
// Deleted shares are skipped. The rights of all applying shares are joined; nothing is
// denied and no share takes precedence. As soon as r, w and x are all held the walk stops,
// so a v or n that only a later share would add is then missing. OtherAccess is never
// granted. A missing share file gives no rights; a missing group or membership file gives
// no group rights.

#include "db/Records.h"
#include "support/ShortStr.h"

// The user's rights: OwnerAccess of the shares whose OwnerId is User.Id, and GroupAccess
// of the shares whose group (read from the group file, deleted or not) has User.Id as a
// member. Only User.Id is used.
TShareAccess UserPathAccess(const TUserBuf& user, const ShortStr<255>& path);
// The group's rights: GroupAccess of the shares whose GroupId is Group.Id, members or
// not. Only Group.Id is used.
TShareAccess GroupPathAccess(const TGroupBuf& group, const ShortStr<255>& path);

// Each runs its evaluation once and answers for one right.
bool UserMayR(const TUserBuf& user, const ShortStr<255>& path);
bool UserMayW(const TUserBuf& user, const ShortStr<255>& path);
bool UserMayX(const TUserBuf& user, const ShortStr<255>& path);
bool UserMayV(const TUserBuf& user, const ShortStr<255>& path);
bool UserMayN(const TUserBuf& user, const ShortStr<255>& path);
bool GroupMayR(const TGroupBuf& group, const ShortStr<255>& path);
bool GroupMayW(const TGroupBuf& group, const ShortStr<255>& path);
bool GroupMayX(const TGroupBuf& group, const ShortStr<255>& path);
