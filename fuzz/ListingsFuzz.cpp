// Listings over corrupt record files: the input split into the four database files by its
// leading bytes, then -lu, -lu NAME, -lg and -ls run in-process in a scratch directory.
//
// Input: one byte whose bits 0-3 leave out the user, group, share and membership file and
// whose bits 4-7 pick the user record whose name -lu NAME shows; the lengths of the user,
// group and share files as three 16-bit little-endian numbers; then the files' bytes one
// after another, the membership file taking the rest.

#include "FuzzSupport.h"
#include "app/AccountManager.h"
#include "db/FileNames.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace {

constexpr std::array<const char*, 4> Names = {"zarnd.usr", "zarnd.grp", "zarnd.sha", "zarnd.mem"};

struct TFiles {
    std::size_t Shown = 0;
    std::array<bool, 4> Present{};
    std::array<std::string, 4> Bytes;
};

TFiles Split(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    const auto next = [&] { return at < size ? data[at++] : std::uint8_t{0}; };
    TFiles files;
    const std::uint8_t head = next();
    files.Shown = head >> 4;
    std::array<std::size_t, 3> lengths{};
    for (std::size_t& length : lengths) {
        length = next();
        length |= std::size_t{next()} << 8;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t n = k < 3 ? std::min(lengths[k], size - at) : size - at;
        files.Bytes[k].assign(reinterpret_cast<const char*>(data + at), n);
        files.Present[k] = ((head >> k) & 1) == 0;
        at += n;
    }
    return files;
}

// A name to show: the stored name of some user record, else one that names nobody.
ShortStr<64> NameToShow(const TFiles& files) {
    const std::string& users = files.Bytes[0];
    if (users.size() < sizeof(TUserRec)) return "nobody";
    TUserRec rec;
    const std::size_t count = users.size() / sizeof(TUserRec);
    std::memcpy(&rec, users.data() + files.Shown % count * sizeof(TUserRec), sizeof rec);
    return ShortStr<64>(rec.UserName.View());
}

void Run(void (TAccountManager::*command)(), std::span<const char* const> args,
         const ShortStr<64>& name) {
    auto manager = std::make_unique<TAccountManager>();
    manager->Params = std::make_unique<TParams>(args);
    if (!name.Empty()) { // set directly: a stored name may hold blanks
        manager->Params->MainParam[1] = name;
        manager->Params->MainCount = 1;
    }
    (manager.get()->*command)();
    FUZZ_CHECK(manager->ExitCode == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The listings write to standard output; libFuzzer reports on standard error.
    FUZZ_CHECK(std::freopen("/dev/null", "w", stdout) != nullptr);
    UserFileName = fuzz::ScratchName(Names[0]);
    GroupFileName = fuzz::ScratchName(Names[1]);
    ShareFileName = fuzz::ScratchName(Names[2]);
    MemberFileName = fuzz::ScratchName(Names[3]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TFiles files = Split(data, size);
    const std::filesystem::path dir = fuzz::ScratchDir();
    for (std::size_t k = 0; k < 4; ++k) {
        std::filesystem::remove(dir / Names[k]);
        if (files.Present[k]) fuzz::WriteFile(dir / Names[k], files.Bytes[k]);
    }

    const char* lu[] = {"-lu"};
    const char* lg[] = {"-lg"};
    const char* ls[] = {"-ls"};
    Run(&TAccountManager::ListUsers, lu, {});
    Run(&TAccountManager::ListUsers, lu, NameToShow(files));
    Run(&TAccountManager::ListGroups, lg, {});
    Run(&TAccountManager::ListShares, ls, {});

    // The listings change no file and create none.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++entries;
    std::size_t present = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        FUZZ_CHECK(std::filesystem::exists(dir / Names[k]) == files.Present[k]);
        if (files.Present[k])
            FUZZ_CHECK(fuzz::ReadFile(dir / Names[k]) == files.Bytes[k]), ++present;
    }
    FUZZ_CHECK(entries == present);
    return 0;
}
