#pragma once
// The rights that a user or a group holds on a local path, gathered from every share.
// Only the database files are read, each at most once per call and one after the other (the
// share file; for a user also the membership file, and the size of the group file, which one
// look at its entry gives, without an open), so no two files are held at the same time;
// nothing is written, printed or cached. A file that cannot be read to its end counts as far
// as it was read. Memory stays flat with the files: it holds the applying shares alone.
//
// Paths are compared after lexical normalisation (text/NormalPath.h): "/" and "\" both
// separate, runs of separators collapse, "." and ".." are resolved and a trailing
// separator does not count. Letters are compared case-sensitively. A share applies to a
// path when its LocalPath is empty, or when the path equals LocalPath or lies below it,
// component by component: a share of C:\FTP covers C:\FTP, C:/FTP/ and C:\FTP\pub\file,
// not C:\FTPDATA\x, C:\FT or c:\ftp. A path that climbs above its root (/srv/../../etc,
// where /srv/ftp/../../etc is only /etc) gets no rights at all, and a share whose
// LocalPath climbs above its root applies to nothing. FtpPath plays no part.
//
// Deleted shares are skipped. The rights of all applying shares are joined; nothing is
// denied and no share takes precedence. The shares are taken in id order, and as soon as
// r, w and x are all held the walk stops, so a v or n that only a later share would add is
// then missing. OtherAccess is never granted. A missing share file gives no rights; a
// missing group or membership file gives no group rights.
//
// Reading stops where the answer is known. Without a trace, the share file is read only
// until the rights that count whatever the other files say (a group's GroupAccess, a user's
// own OwnerAccess) reach r, w and x; the membership file is read only until the user is
// found in every group that an applying share names.

#include "db/PathTrace.h"
#include "db/Records.h"
#include "text/ShortStr.h"

// The user's rights: OwnerAccess of the shares whose OwnerId is User.Id, and GroupAccess
// of the shares whose group has a record in the group file (deleted or not) and has
// User.Id as a member. Only User.Id is used. With a Trace, it is filled as well.
TShareAccess UserPathAccess(const TUserBuf& user, const ShortStr<255>& path);
TShareAccess UserPathAccess(const TUserBuf& user, const ShortStr<255>& path, TPathTrace* trace);
// The group's rights: GroupAccess of the shares whose GroupId is Group.Id, members or
// not; neither the group file nor the membership file is read. Only Group.Id is used.
TShareAccess GroupPathAccess(const TGroupBuf& group, const ShortStr<255>& path);
TShareAccess GroupPathAccess(const TGroupBuf& group, const ShortStr<255>& path, TPathTrace* trace);

// Each runs its evaluation once and answers for one right.
bool UserMayR(const TUserBuf& user, const ShortStr<255>& path);
bool UserMayW(const TUserBuf& user, const ShortStr<255>& path);
bool UserMayX(const TUserBuf& user, const ShortStr<255>& path);
bool UserMayV(const TUserBuf& user, const ShortStr<255>& path);
bool UserMayN(const TUserBuf& user, const ShortStr<255>& path);
bool GroupMayR(const TGroupBuf& group, const ShortStr<255>& path);
bool GroupMayW(const TGroupBuf& group, const ShortStr<255>& path);
bool GroupMayX(const TGroupBuf& group, const ShortStr<255>& path);
