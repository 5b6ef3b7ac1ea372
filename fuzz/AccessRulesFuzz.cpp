// Access rules: a connection (number, address, names, rule text) taken from the input, the
// rest written as zarnd.cfg in a scratch directory, and CheckAccessRules run there.

#include "FuzzSupport.h"
#include "server/AccessRules.h"

#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    TConnRec conn;
    conn.ConnNo = in.ConsumeIntegral<std::int32_t>();
    for (std::uint8_t& octet : conn.ClientAddr)
        octet = in.ConsumeIntegral<std::uint8_t>();
    conn.LoginName = in.ConsumeRandomLengthString(8);
    conn.ConnUserName = in.ConsumeRandomLengthString(255);
    conn.RuleText = in.ConsumeRandomLengthString(255);
    const std::string file = in.ConsumeRemainingBytesAsString();
    const std::filesystem::path cfg = fuzz::ScratchDir() / "zarnd.cfg";
    fuzz::WriteFile(cfg, file);

    const TConnRec before = conn;
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(fuzz::ScratchDir()); // the file is always in the current one
    const std::uint8_t result = CheckAccessRules(conn);
    std::filesystem::current_path(home);

    FUZZ_CHECK(result == 0 || result == AddrDenied);
    // Only RuleText changes, and only to a rule's w text (a piece of the file) or to empty.
    FUZZ_CHECK(conn.ConnNo == before.ConnNo && conn.LoginName == before.LoginName &&
               conn.ConnUserName == before.ConnUserName);
    for (int k = 0; k < 4; ++k)
        FUZZ_CHECK(conn.ClientAddr[k] == before.ClientAddr[k]);
    FUZZ_CHECK(conn.RuleText == before.RuleText || conn.RuleText.Empty() ||
               file.find(conn.RuleText.View()) != std::string::npos);
    // Without the section nothing applies; without a deny rule nothing is denied.
    if (file.find("[accessrules]") == std::string::npos)
        FUZZ_CHECK(result == 0 && conn.RuleText == before.RuleText);
    if (file.find("d:") == std::string::npos) FUZZ_CHECK(result == 0);
    // The file is never changed.
    FUZZ_CHECK(fuzz::ReadFile(cfg) == file);
    return 0;
}
