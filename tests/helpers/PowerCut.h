#pragma once
// A power cut, simulated behind the system-call table. While a TPowerCut lives, the calls
// that change files go through to the real ones (the real files are what the page cache
// holds), and beside them it keeps, for each file of the current directory that it sees,
// what has reached the device:
//   - a file's bytes and size reach it at an fdatasync of the file;
//   - a file's entry (its creation, its removal) reaches it at an fsync of its directory.
// Files that exist when it starts are on the device as they are.
//
// Cut(k) names the kth call that changes something (a write, a cut, a sync, a removal, a
// creating open): right after it, the state of every file is taken. Devices() then gives
// what the device may hold after a cut at that moment: for each file, its entry as on the
// device or as in the cache where the two differ, a size either way, and for each 512-byte
// sector where the cache differs from the device the one or the other (a sector is written
// whole; pages and sectors reach the device in any order until a sync). The first device
// is all old, the second all new, the rest random mixtures.

#include "helpers/TestFiles.h"

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

// File name -> its bytes, or nullopt for no entry.
using TDevice = std::map<std::string, std::optional<Bytes>>;

class TPowerCut {
public:
    // Names: the files to follow (they and any that appear under these names).
    explicit TPowerCut(std::vector<std::string> names);
    ~TPowerCut();
    TPowerCut(const TPowerCut&) = delete;
    TPowerCut& operator=(const TPowerCut&) = delete;

    // The moment of the cut: right after the kth call that changes something (1 = the first).
    void CutAfter(int k);
    // How many such calls were made.
    int Changes() const;
    // Whether the cut's moment came.
    bool Cut() const;
    // Up to Count possible devices after the cut (see above), drawn with Random.
    std::vector<TDevice> Devices(std::size_t count, std::mt19937& random) const;
};

// Puts a device's files in place of the current directory's (no entry: the file removed).
void LayDevice(const TDevice& device);

} // namespace testing_support
