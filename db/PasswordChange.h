#pragma once
// A new password for a user who keeps everything else: the statistics, the ratio, the flags,
// the reserved bytes and so the user's id and with it every membership and share. (Adding a
// user of the same name instead starts the record afresh.)

#include "db/Records.h"
#include "platform/Status.h"

#include <cstdint>
#include <string_view>

// Puts Password (cut to the field's 8 characters, as the server reads it) into Rec and
// clears the field's bytes past it, so that no part of an older, longer password stays in
// the file. Every other byte of Rec stays.
void ReplacePassword(TUserRec& rec, std::string_view password);

enum class TPasswordChange : std::uint8_t {
    pcChanged, // the first record of the name has the new password
    pcNoUser,  // no record has the name (or there is no user file, which is not created)
    pcDeleted, // the first record of the name is deleted: nothing was written
};

// Gives the first user record named Name exactly (case included) the new password, under one
// hold of the user file, alone (db/FileChange.h): the search and the write are one step, so
// a program that writes the file meanwhile waits, and the change is whole or absent. Id is
// the record found (-1 when none was). Success means the file was read and, for pcChanged,
// the change is on the device.
TStatus ChangePassword(const ShortStr<255>& name, std::string_view password, std::int32_t& id,
                       TPasswordChange& outcome);
