#include "app/StdinPassword.h"

#include "app/AccountManager.h"
#include "cli/ConsoleOutput.h"
#include "platform/InputLine.h"
#include "platform/SecretPrompt.h"

namespace {

constexpr int StdinFd = 0;

std::string TooLong() {
    return "the password is longer than " + std::to_string(PasswordLineRoom) + " characters";
}

// One answer at the terminal; false, with the refusal or failure in Out, when there is none.
bool Ask(const char* prompt, std::string& answer, TStdinPassword& out) {
    platform::TSecret secret;
    out.Failure = platform::AskSecret(prompt, PasswordLineRoom, secret);
    if (!out.Failure.Ok()) return false;
    if (secret.Ended)
        out.Refusal = "no password given: the input ended";
    else if (secret.TooLong)
        out.Refusal = TooLong();
    answer = std::move(secret.Text);
    return out.Refusal.empty();
}

} // namespace

TStdinPassword ReadStdinPassword() {
    TStdinPassword out;
    if (platform::InputIsTerminal()) {
        FlushOutput(); // a failure here is reported when the program ends
        std::string again;
        if (!Ask("Password: ", out.Password, out) || !Ask("Again: ", again, out)) {
            out.Password.clear();
            return out;
        }
        if (again != out.Password) {
            out.Password.clear();
            out.Refusal = "the two passwords differ: nothing was changed";
        }
        return out;
    }
    platform::TInputLine line;
    out.Failure = platform::ReadInputLine(StdinFd, "standard input", PasswordLineRoom, line);
    if (!out.Failure.Ok()) return out;
    if (line.Ended)
        out.Refusal = "no password on standard input";
    else if (line.TooLong)
        out.Refusal = TooLong();
    else
        out.Password = std::move(line.Text);
    return out;
}

// -au NAME: the password read becomes the command's second parameter, as if it had been
// given there, so that -au itself works as ever.
bool TAccountManager::TakeStdinPassword() {
    if (Params->MainCount != 1) {
        if (Params->MainCount == 0)
            Refuse("-au is missing [username]; usage: --password-stdin -au [username]");
        else
            Refuse("-au takes 1 parameter with --password-stdin, " +
                   std::to_string(Params->MainCount) + " were given");
        return false;
    }
    if (Arg(1).empty()) {
        Refuse("the user name is empty");
        return false;
    }
    TStdinPassword read = ReadStdinPassword();
    if (!Succeeded(read.Failure)) return false;
    if (!read.Refusal.empty()) {
        Refuse(read.Refusal);
        return false;
    }
    Params->MainParam[2] = read.Password;
    Params->MainArgs.push_back(std::move(read.Password));
    Params->MainCount = 2;
    return true;
}
