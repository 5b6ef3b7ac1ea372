#include "app/AccountManager.h"

#include "app/ErrorLines.h"
#include "app/Usage.h"
#include "db/WriteError.h"
#include "support/NumberText.h"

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

} // namespace

TAccountManager::TAccountManager() = default;
TAccountManager::~TAccountManager() = default;

void TAccountManager::Run() {
    Params = std::make_unique<TParams>();
    for (const std::string& arg : Params->PathLikeOptions)
        WritePathHintLine(arg);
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

void TAccountManager::WriteFailed(const ShortStr<255>& fileName) {
    WriteFailureLine(fileName, LastWriteError());
    ExitCode = ExitWriteFailed;
}
