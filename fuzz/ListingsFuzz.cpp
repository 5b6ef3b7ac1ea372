// Listings over corrupt record files: the input split into the four database files by its
// leading bytes, then -lu, -lu NAME, -lg and -ls run in-process in a scratch directory, each
// as text and as records for programs (TSV and JSON), which end as the text ends and are
// well formed: UTF-8 of code page characters, no control character but the line ends (and
// TSV's tabs), every TSV line as many fields as its header, as many records in both forms.
//
// Input: one byte whose bits 0-3 leave out the user, group, share and membership file and
// whose bits 4-7 pick the user record whose name -lu NAME shows; the lengths of the user,
// group and share files as three 16-bit little-endian numbers; then the files' bytes one
// after another, the membership file taking the rest.

#include "FuzzSupport.h"
#include "app/AccountManager.h"
#include "cli/ConsoleOutput.h"
#include "db/FileNames.h"
#include "text/CodePageUtf8.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unistd.h>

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

// One listing's exit code and, for the records, what it wrote: the text goes to /dev/null,
// as set up at the start, the records to a file beside the scratch directory, read back.
struct TListing {
    int ExitCode;
    std::string Out;
};

TListing RunIn(TOutputFormat format, void (TAccountManager::*command)(),
               std::span<const char* const> args, const ShortStr<64>& name) {
    const std::string file = fuzz::ScratchDir().string() + ".out";
    const int quiet = ::dup(1);
    if (format != TOutputFormat::ofText) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        FUZZ_CHECK(fd >= 0 && ::dup2(fd, 1) == 1);
        ::close(fd);
    }
    auto manager = std::make_unique<TAccountManager>();
    manager->Format = format;
    manager->Params = std::make_unique<TParams>(args);
    if (!name.Empty()) { // set directly: a stored name may hold blanks
        manager->Params->MainParam[1] = name;
        manager->Params->MainCount = 1;
    }
    (manager.get()->*command)();
    FUZZ_CHECK(FlushOutput() == 0);
    FUZZ_CHECK(::dup2(quiet, 1) == 1);
    ::close(quiet);
    TListing listing{manager->ExitCode, ""};
    if (format != TOutputFormat::ofText) {
        listing.Out = fuzz::ReadFile(file);
        std::filesystem::remove(file);
    }
    return listing;
}

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Runs the listing in the three forms. The user view (with a name) ends with 0, or 3 when
// the first record of the name is deleted or none has it; every other listing with 0.
void Run(void (TAccountManager::*command)(), std::span<const char* const> args,
         const ShortStr<64>& name) {
    const int code = RunIn(TOutputFormat::ofText, command, args, name).ExitCode;
    FUZZ_CHECK(code == 0 || (code == ExitNothingThere && !name.Empty()));
    const TListing tsv = RunIn(TOutputFormat::ofTsv, command, args, name);
    const TListing json = RunIn(TOutputFormat::ofJson, command, args, name);
    for (const TListing* listing : {&tsv, &json}) {
        FUZZ_CHECK(listing->ExitCode == code);
        std::string bytes;
        FUZZ_CHECK(Utf8ToCodePage(listing->Out, bytes));
        const bool isTsv = listing == &tsv; // whose fields a tab separates
        FUZZ_CHECK(std::none_of(bytes.begin(), bytes.end(), [isTsv](char c) {
            const auto b = static_cast<unsigned char>(c);
            return (b < 32 && b != '\n' && !(isTsv && b == '\t')) || b == 127;
        }));
        FUZZ_CHECK(!listing->Out.empty() && listing->Out.back() == '\n');
    }
    // Every TSV line has the header's fields.
    const std::size_t headerEnd = tsv.Out.find('\n');
    const auto tabs =
        std::count(tsv.Out.begin(), tsv.Out.begin() + static_cast<long>(headerEnd), '\t');
    for (std::size_t at = 0; at < tsv.Out.size();) {
        const std::size_t end = tsv.Out.find('\n', at);
        FUZZ_CHECK(std::count(tsv.Out.begin() + static_cast<long>(at),
                              tsv.Out.begin() + static_cast<long>(end), '\t') == tabs);
        at = end + 1;
    }
    FUZZ_CHECK(json.Out.rfind("{\"format\":1,", 0) == 0);
    // A list has a line per record between its first and its last; one record stands alone.
    const std::size_t records = LineCount(tsv.Out) - 1;
    if (name.Empty())
        FUZZ_CHECK(LineCount(json.Out) == (records == 0 ? 1 : records + 2));
    else
        FUZZ_CHECK(LineCount(json.Out) == 1 &&
                   (json.Out.find("\"user\":null") == std::string::npos) == (records == 1));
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
