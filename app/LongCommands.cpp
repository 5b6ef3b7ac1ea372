/*
 * Turns the parsed long options into at most one command and runs it. TakeLongCommands collects
 * the values and catches a repeated command; RunLongCommand then refuses mixed commands before it
 * starts any work.
 */
#include "app/LongCommands.h"

#include "app/AccountManager.h"

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string Dashed(std::string_view name) {
    return "--" + std::string(name);
}

// "-au" or "/Au": the one-letter command that takes a password.
bool AddsUser(std::string_view command) {
    // Clearing bit 0x20 maps 'a' to 'A', so either case passes, but the 'u' must be lower case:
    // "-AU" doesn't match.
    return command.size() == 3 && (command[1] & ~0x20) == 'A' && command[2] == 'u';
}

} // namespace

bool TakeLongCommands(const TLongOptions& options, TLongCommands& commands, std::string& error) {
    commands = {};
    for (const TGivenOption& given : options.Given) {
        if (given.Name == PasswordStdinOption.Name) commands.PasswordStdin = true;
        std::optional<std::string>* value = nullptr;
        if (given.Name == SetPasswordOption.Name) value = &commands.PasswordUser;
        if (given.Name == BackupOption.Name) value = &commands.BackupDir;
        if (value == nullptr) continue;
        // Only options with a value can clash here; a repeated --password-stdin just sets its flag
        // again.
        if (value->has_value()) {
            error = Quoted(Dashed(given.Name)) + " was given twice; one command per run";
            return false;
        }
        *value = given.Value;
    }
    return true;
}

// True means the run is dealt with, whether carried out or refused; false means that no long
// command was given and nothing was refused.
bool TAccountManager::RunLongCommand(const std::vector<std::string_view>& named) {
    const std::optional<std::string>& user = Long.PasswordUser;
    const std::optional<std::string>& backup = Long.BackupDir;
    const std::string own = user     ? Dashed(SetPasswordOption.Name)
                            : backup ? Dashed(BackupOption.Name)
                                     : std::string();
    // With both long commands given, own is --set-password and other is --backup. Otherwise other
    // is the first one-letter command, if there is one.
    const std::string other = user && backup   ? Dashed(BackupOption.Name)
                              : !named.empty() ? std::string(named[0])
                                               : std::string();
    if (!own.empty() && !other.empty()) {
        Refuse("one command per run: " + Quoted(own) + " and " + Quoted(other) +
               " were both given");
        return true;
    }
    // Mixed commands are already refused, so a backup here stands alone and is the one named in
    // the message.
    if (Long.PasswordStdin && !user && (named.empty() || !AddsUser(named[0]))) {
        const std::string beside = backup          ? Dashed(BackupOption.Name)
                                   : named.empty() ? std::string()
                                                   : std::string(named[0]);
        Refuse("--password-stdin goes with -au NAME or --set-password NAME" +
               (beside.empty() ? std::string() : ", not with " + Quoted(beside)));
        return true;
    }
    if (user) {
        SetPassword();
        return true;
    }
    if (backup) {
        Backup();
        return true;
    }
    return false;
}
