#pragma once
// TConnRec: the server's record of one client connection, as far as the usage log and the
// access rules read and write it. It lives in the server's memory only; no file holds it.

#include "text/ShortStr.h"

#include <cstdint>

struct TConnRec {
    std::int32_t ConnNo = 0;         // the server's number of the connection
    std::uint8_t ClientAddr[4] = {}; // the client's IPv4 address, first octet first
    ShortStr<8> LoginName;           // the account the connection logged in as
    ShortStr<255> ConnUserName;      // the user name the access rules are matched against
    ShortStr<255> RuleText;          // set by CheckAccessRules: the w text of the rule
};
