#pragma once
// The allow and deny rules of the server's configuration file "zarnd.cfg" (always that
// name, in the current directory), section "[accessrules]", evaluated for one connection.
// The file is read afresh on every call, shared with other readers, and never changed;
// nothing is printed. It is read in 64 KiB blocks up to the end of the section, and each
// rule line is walked once where it lies, its u items matched on the way; its i items are
// matched only when it applies. Nothing is cached and nothing copied, so a call costs
// little more than reading the file. As nothing here ever changes zarnd.cfg, its open does
// not look for the journal of an interrupted change.
//
// The section starts after the first line that is exactly "[accessrules]" and ends at the
// next line that starts with "[". Lines end at LF (a CR before it is dropped); a line
// longer than 255 characters is read as pieces of 255, each taken as a line of its own.
// Within the section, lines starting with "#" or ";" and empty lines are comments, and
// only lines starting with "a:" (allow) or "d:" (deny) in the first column are rules;
// every other line is ignored. A rule is a list of elements separated by ";":
//   u:pat,pat,...  user name patterns: the rule applies when one matches ConnUserName;
//   i:pat,pat,...  address patterns, matched against the client's dotted address text
//                  ("192.168.1.20");
//   w:text         the text (commas included) a rule that applies hands to RuleText;
//   g: t: n:       accepted and ignored.
// A pattern must match the whole name or address (WholeWildcardMatch): "*" is any run of
// characters, "?" exactly one, case counts; so "u:bobby" is not a rule for "bobb", nor
// "i:192.168.1.20" one for 192.168.1.2, and "*" matches every name, the empty one too.
// Empty elements and items are skipped, elements of one character are ignored, and
// blanks are never trimmed: "u: bob" names the user " bob". An element without ":" is its
// whole text, kind letter included. Several u or i elements add up; a later w replaces an
// earlier one. A rule without u items never applies.
//
// For every rule that applies, in file order: RuleText becomes its w text (empty without
// one), and each of its i items that matches the address sets the decision to allowed
// ("a:") or denied ("d:"). The decision starts as allowed; the last match wins.

#include "server/ConnRec.h"

#include <cstdint>

// The bit of CheckAccessRules' result that says the client's address is denied.
constexpr std::uint8_t AddrDenied = 0x02;

// AddrDenied when the rules deny the connection's address, else 0. Only Conn.RuleText
// changes. Without the file, when it cannot be opened, or without the section, the result
// is 0 and RuleText stays as it was. A read error ends the section there.
std::uint8_t CheckAccessRules(TConnRec& conn);
