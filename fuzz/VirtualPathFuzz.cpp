// Virtual paths: a series of change-directory requests from the input, NUL-separated,
// applied from the root; after each, Path must still name a place at or below the root.

#include "FuzzSupport.h"
#include "server/VirtualPath.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

// Components joined by "/": none empty, none "." or "..", no "\", no "/" at either end.
void CheckClean(const ShortStr<255>& path) {
    const std::string_view p = path.View();
    FUZZ_CHECK(p.find('\\') == std::string_view::npos);
    if (p.empty()) return;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = p.find('/', from);
        const std::string_view comp = p.substr(from, slash - from);
        FUZZ_CHECK(!comp.empty() && comp != "." && comp != "..");
        if (slash == std::string_view::npos) break;
        from = slash + 1;
    }
}

bool IsPlainName(std::string_view s) {
    return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\") == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    TVirtualPath vp;
    const std::uint8_t enabled = in.ConsumeIntegral<std::uint8_t>();
    std::string rest = in.ConsumeRemainingBytesAsString();
    vp.Enabled = enabled;

    for (std::size_t from = 0; from <= rest.size();) {
        const std::size_t end = std::min(rest.find('\0', from), rest.size());
        const ShortStr<255> request(std::string_view(rest).substr(from, end - from));
        from = end + 1;

        const TVirtualPath before = vp;
        const ShortStr<255> resolved = vp.Resolved(request);
        FUZZ_CHECK(vp.Path == before.Path); // Resolved changes nothing
        const bool changed = vp.ChangeDir(request);
        if (!(enabled & 1)) {
            FUZZ_CHECK(!changed && vp.Path == before.Path);
            continue;
        }
        FUZZ_CHECK(vp.Path == (changed ? resolved : before.Path));
        CheckClean(vp.Path);

        // The path read as an absolute request names the same place; a plain name and
        // then ".." come back to it.
        if (vp.Path.Length() < 255) {
            FUZZ_CHECK(vp.Resolved("/" + vp.Path) == vp.Path);
            FUZZ_CHECK(vp.Resolved("\\" + vp.Path) == vp.Path);
        }
        if (IsPlainName(request.View()) && vp.Path.Length() + 1 + request.Length() <= 255) {
            TVirtualPath down = vp;
            FUZZ_CHECK(down.ChangeDir(request) && down.ChangeDir("..") && down.Path == vp.Path);
        }
        FUZZ_CHECK(vp.Resolved("/").Empty() && vp.Resolved("..").Length() <= vp.Path.Length());
    }
    return 0;
}
