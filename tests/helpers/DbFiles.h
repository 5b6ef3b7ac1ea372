#pragma once
// The four database files of the current directory as one value, so that a test can keep
// them, put them back, and say briefly where two sets of them differ.

#include "helpers/TestFiles.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The database files in their default places.
extern const std::vector<std::string> DbFileNames;

// File name to contents; nullopt for a file that does not exist.
using TDbImage = std::map<std::string, std::optional<Bytes>>;

TDbImage ReadDbFiles();
// Writes each file that the image holds and removes each that it has as missing.
void WriteDbFiles(const TDbImage& image);
// "" when both are alike; otherwise the first file that differs, its sizes and the first
// byte that differs (a file of several kilobytes is no help in a failure message).
std::string DbDifference(const TDbImage& expected, const TDbImage& actual);

} // namespace testing_support
