#pragma once
// Copies the bytes of a file to standard output, exactly as they are, in writes of at
// most 128 bytes. The file is opened for reading with every kind of sharing allowed; a
// file that cannot be opened (missing, or held by a writer) writes nothing, and a read
// error ends the output where it happens. Nothing is reported.

#include "text/ShortStr.h"

void TypeFile(const ShortStr<255>& name);
