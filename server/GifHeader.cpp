#include "server/GifHeader.h"

#include "io/OsName.h"
#include "platform/File.h"
#include "server/FilesDirs.h"
#include "server/IoError.h"

TGifInfo GifInfo;

namespace {

constexpr std::size_t HeaderSize = 11;

std::uint16_t Word(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

} // namespace

bool ReadGifHeader(const ShortStr<255>& name) {
    if (!PlainFileExists(name)) return false;
    const std::string os = OsName(name);
    platform::TFileHandle fd = -1;
    // Read access only: an open for writing would refuse a picture without write permission,
    // and that would end the program.
    if (const TStatus rc = platform::OpenFile(os.c_str(), platform::omReadDenyNone,
                                              platform::TOpenAction::oaOpenExisting,
                                              platform::CreateModeShared, fd);
        !rc.Ok())
        EndWithIoError("open", os, rc.Error);
    unsigned char h[HeaderSize];
    std::size_t got = 0;
    const TStatus rc = platform::ReadFile(fd, h, sizeof h, got);
    platform::CloseFile(fd); // a read-only descriptor: its close loses nothing
    if (!rc.Ok()) EndWithIoError("read", os, rc.Error);
    if (got < HeaderSize || h[0] != 'G' || h[1] != 'I' || h[2] != 'F') return false;
    GifInfo.GifSig = ShortStr<6>(std::string_view(reinterpret_cast<const char*>(h), 6));
    GifInfo.GifWidth = Word(h + 6);
    GifInfo.GifHeight = Word(h + 8);
    GifInfo.GifColors = static_cast<std::uint16_t>(2u << (h[10] & 0x07));
    return true;
}
