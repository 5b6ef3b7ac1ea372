#include "helpers/PowerCut.h"

#include "platform/SysCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {
namespace {

constexpr std::size_t Sector = 512;

struct TFileState {
    bool OnDeviceEntry = false;    // its entry is on the device
    std::optional<Bytes> OnDevice; // its bytes on the device (nullopt: never synced)
};

struct TTaken {
    bool DeviceEntry = false;   // the entry is on the device
    Bytes Device;               // the bytes on the device (none when never synced)
    std::optional<Bytes> Cache; // entry in the cache ? bytes : nothing
};

bool Active = false;
std::vector<std::string> Names;
std::map<std::string, TFileState> States;
std::map<int, std::string> Fds; // descriptor -> followed file name, or "." for the directory
int Count = 0;
int CutAt = 0;
bool CutCame = false;
std::map<std::string, TTaken> Taken;

std::optional<Bytes> InCache(const std::string& name) {
    if (!Exists(name)) return std::nullopt;
    return ReadFileBytes(name);
}

// A path as the current directory's name for it: the directory itself is ".", a file in it
// its plain name, however the path was written (the batch names its super-journal and its
// directory by absolute paths).
std::string Local(const char* path) {
    std::string name = path;
    const std::string here = std::filesystem::current_path().string();
    if (name == here) return ".";
    if (name.size() > here.size() && name.compare(0, here.size(), here) == 0 &&
        name[here.size()] == '/')
        return name.substr(here.size() + 1);
    return name;
}

bool Followed(const std::string& name) {
    return std::find(Names.begin(), Names.end(), name) != Names.end();
}

// Counts a call that changed something, and takes the state when it is the cut's.
void Changed() {
    if (++Count != CutAt) return;
    CutCame = true;
    for (const std::string& name : Names) {
        const TFileState& s = States[name];
        TTaken t;
        t.DeviceEntry = s.OnDeviceEntry;
        if (s.OnDevice) t.Device = *s.OnDevice;
        t.Cache = InCache(name);
        Taken[name] = t;
    }
}

int CutOpen(const char* path, int flags, mode_t mode) {
    const bool existed = Exists(Local(path));
    const int fd = platform::RealSysCalls().Open(path, flags, mode);
    if (fd >= 0) {
        const std::string name = Local(path);
        if (name == ".")
            Fds[fd] = ".";
        else if (Followed(name))
            Fds[fd] = name;
        if (Followed(name) && !existed) Changed(); // a file made: its entry is in the cache
    }
    return fd;
}

int CutClose(int fd) {
    Fds.erase(fd);
    return platform::RealSysCalls().Close(fd);
}

ssize_t CutWrite(int fd, const void* buf, size_t count) {
    const ssize_t n = platform::RealSysCalls().Write(fd, buf, count);
    if (Fds.count(fd) != 0 && n > 0) Changed();
    return n;
}

int CutFtruncate(int fd, off_t length) {
    const int rc = platform::RealSysCalls().Ftruncate(fd, length);
    if (Fds.count(fd) != 0 && rc == 0) Changed();
    return rc;
}

int CutFdatasync(int fd) {
    const int rc = platform::RealSysCalls().Fdatasync(fd);
    const auto f = Fds.find(fd);
    if (rc == 0 && f != Fds.end() && f->second != ".") {
        States[f->second].OnDevice = ReadFileBytes(f->second);
        Changed();
    }
    return rc;
}

int CutFsync(int fd) {
    const int rc = platform::RealSysCalls().Fsync(fd);
    const auto f = Fds.find(fd);
    if (rc == 0 && f != Fds.end()) {
        if (f->second == ".") {
            for (const std::string& name : Names)
                States[name].OnDeviceEntry = Exists(name);
        } else {
            States[f->second].OnDevice = ReadFileBytes(f->second);
        }
        Changed();
    }
    return rc;
}

int CutUnlink(const char* path) {
    const int rc = platform::RealSysCalls().Unlink(path);
    if (rc == 0 && Followed(Local(path))) Changed();
    return rc;
}

// One of the contents a file may have on the device: its size as on the device or as in the
// cache, and each sector where the two differ from the one or the other.
Bytes Mixed(const Bytes& device, const Bytes& cache, int pick, std::mt19937& random) {
    const std::size_t size = pick == 0   ? device.size()
                             : pick == 1 ? cache.size()
                                         : (random() % 2 ? device.size() : cache.size());
    Bytes out(size, 0);
    for (std::size_t at = 0; at < size; at += Sector) {
        const std::size_t end = std::min(size, at + Sector);
        const bool fromCache = pick == 1 || (pick > 1 && random() % 2);
        const Bytes& from = fromCache ? cache : device;
        for (std::size_t i = at; i < end && i < from.size(); ++i)
            out[i] = from[i];
    }
    return out;
}

} // namespace

TPowerCut::TPowerCut(std::vector<std::string> names) {
    if (Active) ADD_FAILURE() << "a power cut is armed already";
    Active = true;
    Names = std::move(names);
    States.clear();
    Fds.clear();
    Taken.clear();
    Count = 0;
    CutAt = 0;
    CutCame = false;
    for (const std::string& name : Names) {
        TFileState& s = States[name];
        s.OnDeviceEntry = Exists(name);
        if (s.OnDeviceEntry) s.OnDevice = ReadFileBytes(name);
    }
    platform::TSysCalls& t = platform::Sys();
    t.Open = CutOpen;
    t.Close = CutClose;
    t.Write = CutWrite;
    t.Ftruncate = CutFtruncate;
    t.Fdatasync = CutFdatasync;
    t.Fsync = CutFsync;
    t.Unlink = CutUnlink;
}

TPowerCut::~TPowerCut() {
    platform::Sys() = platform::RealSysCalls();
    Active = false;
}

void TPowerCut::CutAfter(int k) {
    CutAt = k;
}

int TPowerCut::Changes() const {
    return Count;
}

bool TPowerCut::Cut() const {
    return CutCame;
}

std::vector<TDevice> TPowerCut::Devices(std::size_t count, std::mt19937& random) const {
    std::vector<TDevice> out;
    std::set<TDevice> seen;
    for (std::size_t i = 0; i < count * 4 && out.size() < count; ++i) {
        const int pick = i < 2 ? static_cast<int>(i) : 2;
        TDevice d;
        for (const auto& [name, t] : Taken) {
            // The entry: as on the device or as in the cache.
            const bool inCache = t.Cache.has_value();
            const bool entry = t.DeviceEntry == inCache ? inCache
                               : pick == 0              ? t.DeviceEntry
                               : pick == 1              ? inCache
                                                        : random() % 2 == 0;
            if (!entry) {
                d[name] = std::nullopt;
                continue;
            }
            // A file removed in the cache keeps on the device what it had there.
            d[name] = inCache ? Mixed(t.Device, *t.Cache, pick, random) : t.Device;
        }
        if (seen.insert(d).second) out.push_back(std::move(d));
    }
    return out;
}

void LayDevice(const TDevice& device) {
    for (const auto& [name, bytes] : device) {
        std::filesystem::remove(name);
        if (bytes) WriteFileBytes(name, *bytes);
    }
}

} // namespace testing_support
