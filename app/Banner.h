#pragma once
// The banner that every run writes first: an empty line, the title, an empty line, the
// credit line and an empty line.

void WriteBanner();
