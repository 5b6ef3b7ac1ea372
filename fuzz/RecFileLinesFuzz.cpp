// Text lines of a record file: the input (less a few option bytes at its end) as a file,
// read with ReadLine, with ReadLongLine into a string and with ReadLongLine into a buffer
// of a size taken from the input.

#include "FuzzSupport.h"
#include "io/RecFile.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <string>
#include <vector>

namespace {

bool OpenLines(TRecFile& f, bool lfOnly) {
    f.Init(fuzz::ScratchName("lines.txt"), ModeReadDenyWrite, 1, lfOnly ? OptLfOnly : 0, NoTimeout);
    return f.Open();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool lfOnly = in.ConsumeBool();
    const std::size_t room = in.ConsumeIntegralInRange<std::size_t>(0, 600);
    const std::string content = in.ConsumeRemainingBytesAsString();
    fuzz::WriteFile(fuzz::ScratchDir() / "lines.txt", content);

    // ReadLine: each piece is exactly the next bytes of the file, at most 255 of them and
    // without an LF, followed by the line end it took; a piece that took no line end has
    // 255 characters or reaches the end of the file. Together they cover the whole file.
    TRecFile f;
    FUZZ_CHECK(OpenLines(f, lfOnly));
    std::vector<std::string> lines(1); // whole lines, as the pieces join up
    ShortStr<255> piece;
    std::int32_t pos = 0;
    while (f.ReadLine(piece)) {
        const std::int32_t next = f.FilePos();
        const std::string_view taken = std::string_view(content).substr(
            static_cast<std::size_t>(pos), static_cast<std::size_t>(next - pos));
        const std::string p = piece.Str();
        FUZZ_CHECK(p.find('\n') == std::string::npos);
        if (f.LineEnded())
            FUZZ_CHECK(taken == p + "\n" || (!lfOnly && taken == p + "\r\n"));
        else
            FUZZ_CHECK(taken == p && (p.size() == 255 || next == std::int32_t(content.size())));
        FUZZ_CHECK(next > pos); // every successful read moves on
        lines.back() += p;
        if (f.LineEnded()) lines.emplace_back();
        pos = next;
    }
    FUZZ_CHECK(pos == std::int32_t(content.size()));
    f.Close();
    if (lines.back().empty()) lines.pop_back(); // nothing after the last line end

    // ReadLongLine gives the same lines whole; the buffer form keeps room - 1 characters
    // and a NUL, and never writes past its room.
    TRecFile whole, buffered;
    FUZZ_CHECK(OpenLines(whole, lfOnly) && OpenLines(buffered, lfOnly));
    const auto buf = std::make_unique<char[]>(room);
    std::string line;
    for (const std::string& want : lines) {
        FUZZ_CHECK(whole.ReadLongLine(line) && line == want);
        FUZZ_CHECK(buffered.ReadLongLine(buf.get(), room));
        if (room == 0) continue;
        const std::size_t kept = std::min(want.size(), room - 1);
        FUZZ_CHECK(std::string_view(buf.get(), kept) == std::string_view(want).substr(0, kept));
        FUZZ_CHECK(buf[kept] == '\0');
    }
    FUZZ_CHECK(!whole.ReadLongLine(line) && !buffered.ReadLongLine(buf.get(), room));
    whole.Close();
    buffered.Close();
    return 0;
}
