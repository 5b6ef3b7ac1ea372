#pragma once
// The records of the account database files as exact little-endian file images. Each
// record type is its file image byte for byte; in memory a user, group or share travels
// with its Id (the zero-based index of the record in its file) beside the record. Only
// the record bytes go to the file.

#include "db/ShareAccess.h"
#include "io/LeInt32.h"
#include "text/ShortStr.h"

#include <cstdint>
#include <type_traits>

// Bit 0 of the last byte of a user, group or share record: the record is deleted.
constexpr std::uint8_t FlagDeleted = 0x01;

// The ratio kinds of RatioMode.
constexpr std::uint8_t RatioFiles = 0;
constexpr std::uint8_t RatioBytes = 1;

struct TUserRec {
    ShortStr<8> UserName;
    ShortStr<8> Password; // stored as given: the server compares it as typed
    LeInt32 DownKB;
    LeInt32 DownFiles;
    LeInt32 UpKB;
    LeInt32 UpFiles;
    std::uint8_t RatioMode = 0;
    LeInt32 RatioValue; // the n of a 1:n ratio; 0 = no ratio
    std::uint8_t Reserved[984] = {};
    std::uint8_t Flags = 0;
};

struct TGroupRec {
    ShortStr<8> GroupName;
    std::uint8_t Reserved[246] = {};
    std::uint8_t Flags = 0;
};

struct TShareRec {
    LeInt32 OwnerId;
    TShareAccess OwnerAccess = 0;
    LeInt32 GroupId;
    TShareAccess GroupAccess = 0;
    TShareAccess OtherAccess = 0;
    ShortStr<255> LocalPath;
    ShortStr<255> FtpPath;
    std::uint8_t Reserved[500] = {};
    std::uint8_t Flags = 0;
};

struct TMemberRec {
    LeInt32 UserId;
    LeInt32 GroupId;
    std::uint8_t Reserved[8] = {};
};

static_assert(sizeof(TUserRec) == 1024 && std::is_trivially_copyable_v<TUserRec>);
static_assert(sizeof(TGroupRec) == 256 && std::is_trivially_copyable_v<TGroupRec>);
static_assert(sizeof(TShareRec) == 1024 && std::is_trivially_copyable_v<TShareRec>);
static_assert(sizeof(TMemberRec) == 16 && std::is_trivially_copyable_v<TMemberRec>);

// A record with its Id, as the operations of the database read and write it.
struct TUserBuf : TUserRec {
    std::int32_t Id = 0;
};
struct TGroupBuf : TGroupRec {
    std::int32_t Id = 0;
};
struct TShareBuf : TShareRec {
    std::int32_t Id = 0;
};

// An Id that lies past every file's end: writing a buffer with it appends.
constexpr std::int32_t AppendId = 2147483647;

inline bool IsDeleted(std::uint8_t flags) {
    return (flags & FlagDeleted) != 0;
}
