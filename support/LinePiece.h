#pragma once
// ReadLinePiece: TRecFile's ReadLine for readers that take a text file line by line, with
// the line end kept whole. ReadLine reads at most 255 bytes at a time, so a line end can
// fall just past its window: a line of 254 characters would come back with the CR of its
// CR LF, and one of 255 characters would be followed by an empty piece made of its line
// end alone. Here a line end that directly follows a window is taken with the piece
// before it (LineEnded is then true). Longer lines still come in pieces of 255.

#include "support/RecFile.h"
#include "support/ShortStr.h"

bool ReadLinePiece(TRecFile& file, ShortStr<255>& s);
