// --set-password NAME [PASSWORD]: a new password for the first user record of NAME, which
// keeps its statistics, ratio, flags and id, and so its memberships and shares (-au of the
// name would start the record afresh). NAME is always a name, never an id, looked up exactly
// as -lu NAME looks it up. The record is the one to change, as for -du NAME: a name that no
// record has is refused (exit code 2, "no user named"), a first record that is deleted is
// nothing there to change (exit code 3). A password longer than its field is stored cut, and
// the cut is said, as for -au.

#include "app/AccountManager.h"
#include "app/FieldFit.h"
#include "app/StdinPassword.h"
#include "cli/ConsoleOutput.h"
#include "db/PasswordChange.h"
#include "db/Recovery.h"

void TAccountManager::SetPassword() {
    const std::string& name = *Long.PasswordUser;
    const int takes = Long.PasswordStdin ? 0 : 1;
    if (Params->MainCount < takes) {
        Refuse("--set-password is missing [password]; usage: --set-password [username] "
               "[password], or --password-stdin --set-password [username]");
        return;
    }
    if (Params->MainCount > takes) {
        Refuse(std::string("--set-password takes ") +
               (takes == 0 ? "no parameters with --password-stdin, " : "1 parameter, ") +
               std::to_string(Params->MainCount) +
               (Params->MainCount == 1 ? " was given" : " were given"));
        return;
    }
    if (name.empty()) {
        Refuse("the user name is empty");
        return;
    }
    std::string password;
    if (Long.PasswordStdin) {
        TStdinPassword read = ReadStdinPassword();
        if (!Succeeded(read.Failure)) return;
        if (!read.Refusal.empty()) {
            Refuse(read.Refusal);
            return;
        }
        password = std::move(read.Password);
    } else {
        password = Arg(1);
    }
    std::vector<std::string> undone;
    if (Store == &Files && !Succeeded(UndoInterruptedChanges(undone))) return; // a batch mended
    std::int32_t id = -1;
    TPasswordChange outcome{};
    if (!Succeeded(Store->ChangePassword(ShortStr<255>(name), password, id, outcome))) return;
    switch (outcome) {
    case TPasswordChange::pcNoUser:
        Refuse("no user named \"" + name + "\"");
        return;
    case TPasswordChange::pcDeleted:
        NothingThere("user " + std::to_string(id) + " \"" + name + "\" is deleted");
        return;
    case TPasswordChange::pcChanged:
        break;
    }
    WriteLine("Password updated");
    SayCut(PasswordCutNote(password, sizeof(TUserRec::Password) - 1));
}
