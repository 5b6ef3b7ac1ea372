#include "server/TypeFile.h"

#include "cli/ConsoleOutput.h"
#include "io/OsName.h"
#include "platform/File.h"

#include <algorithm>
#include <memory>

namespace {

// Read access only: typing needs no more, and an open for writing would refuse a file
// without write permission and would hold the file alone, shutting out its readers.
constexpr std::size_t BlockSize = 1024;
constexpr std::size_t PieceSize = 128;

} // namespace

void TypeFile(const ShortStr<255>& name) {
    platform::TFileHandle file = -1;
    if (!platform::OpenFile(OsName(name).c_str(), platform::omReadDenyNone,
                            platform::TOpenAction::oaOpenExisting, platform::CreateModeShared, file)
             .Ok())
        return; // typing a file that cannot be opened writes nothing, by its contract
    const auto block = std::make_unique<char[]>(BlockSize);
    std::size_t got = 0;
    while (platform::ReadFile(file, block.get(), BlockSize, got).Ok() && got > 0) {
        for (std::size_t at = 0; at < got; at += PieceSize)
            WriteText(std::string_view(block.get() + at, std::min(PieceSize, got - at)));
    }
    platform::CloseFile(file);
}
