#pragma once
// Text files of "key:value" lines, as configuration files and key files hold them:
// reading such a file line by line when it exists, and splitting a line at its first
// colon.

#include "io/RecFile.h"
#include "text/ShortStr.h"

#include <functional>

// Opens File, already set up with Init, when a file Name exists, hands its lines to Take
// one by one - in pieces of at most 255 characters, each piece counting as one line, as
// ReadLine gives them - until Take answers true or the file ends, and closes File again.
// Take runs while File is open, so it may ask File for its position. When Name does not
// exist, or the open fails, Take is never called: the reading never waits for a missing
// file to appear. An open refused because someone else holds the file is retried as
// File's mode and time-out say.
void ReadLinesUntil(TRecFile& file, const ShortStr<255>& name,
                    const std::function<bool(const ShortStr<255>&)>& take);

// The key of Line is the text before its first colon, and its value the text after it:
// "url:http://host:21" has the key "url" and the value "http://host:21", ":x" the empty
// key and the value "x". False, with Key and Value untouched, when Line holds no colon.
bool SplitKeyLine(const ShortStr<255>& line, ShortStr<255>& key, ShortStr<255>& value);
