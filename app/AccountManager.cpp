#include "app/AccountManager.h"

#include "app/Usage.h"
#include "cli/ErrorLines.h"
#include "db/Recovery.h"
#include "platform/Process.h"
#include "text/NumberText.h"

#include <vector>

namespace {

struct TCommand {
    char Letter;
    char Kind;
    void (TAccountManager::*Method)();
};

// In order of precedence: a letter whose value names no command falls through to the next.
constexpr TCommand Commands[] = {
    {'L', 'u', &TAccountManager::ListUsers},        {'L', 'g', &TAccountManager::ListGroups},
    {'L', 's', &TAccountManager::ListShares},       {'A', 'u', &TAccountManager::AddUser},
    {'A', 'g', &TAccountManager::AddGroup},         {'A', 's', &TAccountManager::AddShare},
    {'A', 'm', &TAccountManager::AddMembership},    {'D', 'u', &TAccountManager::DeleteUser},
    {'D', 'g', &TAccountManager::DeleteGroup},      {'D', 's', &TAccountManager::DeleteShare},
    {'D', 'm', &TAccountManager::DeleteMembership},
};

// An option argument such as "-lu" or "/Dm" that names a command by its letter and kind.
bool NamesCommand(std::string_view arg) {
    for (const TCommand& c : Commands)
        if (arg.size() == 3 && (arg[1] & ~0x20) == c.Letter && arg[2] == c.Kind) return true;
    return false;
}

} // namespace

TAccountManager::TAccountManager() = default;
TAccountManager::~TAccountManager() = default;

void TAccountManager::Run() {
    const auto args = platform::Arguments();
    std::vector<const char*> rest;
    for (std::size_t i = 1; i < args.size(); ++i)
        rest.push_back(args[i]);
    Run(rest);
}

void TAccountManager::Run(std::span<const char* const> args) {
    Params = std::make_unique<TParams>(args);
    for (const std::string& arg : Params->OptionArgs)
        if (!NamesCommand(arg)) WriteOptionHintLine(arg);
    for (const std::string& arg : Params->IgnoredArgs)
        WriteIgnoredHintLine(arg);
    // A change cut short (a kill, a power cut) is undone before anything else, in every
    // file, so that no command works on a file half changed.
    std::vector<std::string> undone;
    if (!Succeeded(UndoInterruptedChanges(undone))) return;
    Dispatch();
}

void TAccountManager::Dispatch() {
    for (const TCommand& c : Commands) {
        if (Params->On(c.Letter) && Params->Value(c.Letter) == std::string_view(&c.Kind, 1)) {
            (this->*c.Method)();
            return;
        }
    }
    ShowUsage();
}

std::int32_t TAccountManager::NumberParam(int n) const {
    return StrToInt(Param(n));
}

bool TAccountManager::IdParam(int n, std::int32_t& id) {
    if (TryStrToInt(Param(n), id)) return true;
    WriteNotAnIdLine(Param(n).View());
    ExitCode = ExitNotAnId;
    return false;
}

bool TAccountManager::Succeeded(const TStatus& status) {
    if (status.Ok()) return true;
    WriteFailureLine(status);
    ExitCode = ExitFailed;
    return false;
}
