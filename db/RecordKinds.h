#pragma once
// What the database needs to know of each record type: its file, the permission bits of a
// new file, and for users and groups the name by which the add commands place them.

#include "db/FileNames.h"
#include "db/Records.h"
#include "platform/File.h"

template <class TRec> struct TRecordKind;

template <> struct TRecordKind<TUserRec> {
    static const ShortStr<255>& FileName() { return UserFileName; }
    // The user file holds passwords in the clear, so only its owner may read it.
    static constexpr unsigned CreateMode = platform::CreateModePrivate;
    static const ShortStr<8>& Name(const TUserRec& r) { return r.UserName; }
};

template <> struct TRecordKind<TGroupRec> {
    static const ShortStr<255>& FileName() { return GroupFileName; }
    static constexpr unsigned CreateMode = platform::CreateModeShared;
    static const ShortStr<8>& Name(const TGroupRec& r) { return r.GroupName; }
};

template <> struct TRecordKind<TShareRec> {
    static const ShortStr<255>& FileName() { return ShareFileName; }
    static constexpr unsigned CreateMode = platform::CreateModeShared;
};

template <> struct TRecordKind<TMemberRec> {
    static const ShortStr<255>& FileName() { return MemberFileName; }
    static constexpr unsigned CreateMode = platform::CreateModeShared;
};
