// --batch FILE: many changes in one transaction. Every line is one command as it would
// follow zarnacct on a command line, with every rule of one; the lines run in order
// against one store that holds all the files they need (db/BatchStore.h), so that each
// line sees the lines before it, and only when every line has passed are the changes
// written and committed together. A line that is refused (exit code 2, or 3 for what is
// not there, unless --ignore-missing skips it) or a failure (1) leaves every file as it
// was; what the lines print comes out only after the commit. --dry-run runs the same way
// and prints what would change instead of writing it.

#include "app/AccountManager.h"
#include "app/CommonOptions.h"
#include "app/DryRunReport.h"
#include "app/LongCommands.h"
#include "app/RightsPreview.h"
#include "cli/CommandWords.h"
#include "cli/ConsoleOutput.h"
#include "cli/ErrorLines.h"
#include "cli/LongOptions.h"
#include "db/BatchStore.h"
#include "db/Recovery.h"
#include "platform/File.h"
#include "platform/FilePermissions.h"
#include "platform/InputLine.h"
#include "text/CodePageUtf8.h"

#include <algorithm>
#include <cerrno>

namespace {

// The whole batch file, or standard input for "-".
TStatus ReadBatchText(const std::string& name, std::string& text) {
    platform::TFileHandle h = 0; // standard input
    if (name != "-") {
        if (TStatus s = platform::OpenFile(name.c_str(), platform::omReadDenyNone,
                                           platform::TOpenAction::oaOpenExisting, 0, h);
            !s.Ok())
            return std::move(s).Named(name);
        // The file's size makes room for the text at once (a batch of 10,000 lines is
        // 150 KB); standard input, which may be a pipe, grows the text as it comes.
        std::int64_t size = 0;
        if (TStatus s = platform::QueryFileSize(h, size); !s.Ok()) {
            platform::CloseFile(h); // read only: the close loses nothing
            return std::move(s).Named(name);
        }
        text.reserve(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
    }
    char block[65536];
    TStatus status;
    for (;;) {
        std::size_t got = 0;
        status = platform::ReadFile(h, block, sizeof block, got);
        if (!status.Ok() || got == 0) break;
        text.append(block, got);
    }
    if (name != "-") platform::CloseFile(h); // read only: the close loses nothing
    return std::move(status).Named(name == "-" ? "standard input" : name);
}

// How each command needs the files: alone what it changes, shared what it reads.
TBatchHolds HoldsOf(char letter, char kind) {
    using H = TBatchHold;
    TBatchHolds h;
    if (letter == 'A' && kind == 'u') h = {H::bhChange, H::bhNone, H::bhRead, H::bhRead};
    if (letter == 'A' && kind == 'g') h = {H::bhNone, H::bhChange, H::bhRead, H::bhRead};
    if (letter == 'A' && kind == 's') h = {H::bhRead, H::bhRead, H::bhNone, H::bhChange};
    if (letter == 'A' && kind == 'm') h = {H::bhRead, H::bhRead, H::bhChange, H::bhNone};
    if (letter == 'D' && kind == 'u') h.Users = H::bhChange;
    if (letter == 'D' && kind == 'g') h.Groups = H::bhChange;
    if (letter == 'D' && kind == 's') h.Shares = H::bhChange;
    if (letter == 'D' && kind == 'm') h = {H::bhRead, H::bhRead, H::bhChange, H::bhNone};
    return h;
}

void Widen(TBatchHold& into, TBatchHold with) {
    into = std::max(into, with);
}

// The parameters of a line, parsed into the one TParams that serves every line.
void ParseLine(std::unique_ptr<TParams>& params, std::span<const char* const> args) {
    if (params)
        params->Reparse(args, false);
    else
        params = std::make_unique<TParams>(args, false);
}

} // namespace

void TAccountManager::RunBatchFile() {
    std::string text;
    if (!Succeeded(ReadBatchText(Batch.File, text))) return;
    // A batch holds passwords: others should not read it.
    bool exists = false;
    unsigned bits = 0;
    if (Batch.File != "-") {
        if (!Succeeded(
                platform::FilePermissions(Batch.File.c_str(), exists, bits).Named(Batch.File)))
            return;
        if (exists && (bits & 0044) != 0)
            WriteErrorLine(Batch.File + " may be read by others, and a batch may hold passwords");
    }
    // The words of every line in one list, each line's words a piece of it, marked once the
    // list has stopped growing.
    std::vector<std::string> words;
    words.reserve(text.size() / 4 + 1);
    std::vector<std::pair<int, std::size_t>> starts; // (line number, its first word)
    starts.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    int number = 0;
    std::string error;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        at = end + 1;
        if (IsCommentOrBlank(line)) continue;
        const std::size_t first = words.size();
        if (!SplitCommandWords(line, words, error)) {
            Refuse("line " + std::to_string(number) + ": " + error);
            return;
        }
        // --charset=utf-8: every word in code page 865, as an argument would be.
        for (std::size_t w = first; Batch.Utf8 && w < words.size(); ++w) {
            std::string converted;
            TUtf8Fault fault;
            if (!Utf8ToCodePage(words[w], converted, &fault)) {
                Refuse("line " + std::to_string(number) + ": " +
                       Utf8FaultText("word", words[w], fault));
                return;
            }
            words[w] = std::move(converted);
        }
        starts.emplace_back(number, first);
    }
    std::vector<TBatchLine> lines;
    lines.reserve(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t first = starts[k].second;
        const std::size_t last = k + 1 < starts.size() ? starts[k + 1].second : words.size();
        lines.push_back({starts[k].first, std::span(words).subspan(first, last - first)});
    }
    if (Batch.PasswordFd >= 0 && !TakeStreamPasswords(lines)) return;
    RunBatchLines(lines);
}

// Each "-" that stands for the password of an -au line takes the next line of the password
// stream, in the order of the lines, all before any file is held.
bool TAccountManager::TakeStreamPasswords(std::vector<TBatchLine>& lines) {
    const std::string name = "descriptor " + std::to_string(Batch.PasswordFd);
    bool exists = false;
    unsigned bits = 0;
    const std::string proc = "/proc/self/fd/" + std::to_string(Batch.PasswordFd);
    if (platform::FilePermissions(proc.c_str(), exists, bits).Ok() && exists && (bits & 0044) != 0)
        WriteErrorLine("the password stream on " + name + " may be read by others");
    for (TBatchLine& line : lines) {
        const bool adds =
            std::any_of(line.Words.begin(), line.Words.end(), [](const std::string& w) {
                return w.size() == 3 && (w[0] == '-' || w[0] == '/') && (w[1] & ~0x20) == 'A' &&
                       w[2] == 'u';
            });
        if (!adds) continue;
        for (std::string& word : line.Words) {
            if (word != "-") continue;
            platform::TInputLine password;
            constexpr std::size_t Room = 4096;
            if (!Succeeded(platform::ReadInputLine(Batch.PasswordFd, name.c_str(), Room, password)))
                return false;
            if (password.Ended || password.TooLong) {
                Refuse("line " + std::to_string(line.Number) + ": " +
                       (password.Ended ? "the password stream on " + name + " has no line left"
                                       : "a password on " + name + " is longer than 4096 bytes"));
                return false;
            }
            word = std::move(password.Text);
        }
    }
    return true;
}

void TAccountManager::RunBatchLines(const std::vector<TBatchLine>& lines) {
    // Every file mended first, then held, in the one order, for the whole batch.
    std::vector<std::string> undone;
    if (!Succeeded(UndoInterruptedChanges(undone))) return;
    // Each line's command words tell what it needs (one that names two commands, and so is
    // refused when it runs, only makes the holds wider).
    TBatchHolds holds;
    for (const TBatchLine& line : lines) {
        if (!line.Words.empty() && line.Words[0].starts_with("--set-password"))
            Widen(holds.Users, TBatchHold::bhChange);
        for (const std::string& word : line.Words) {
            if (word == "--") break;
            if (!NamesCommand(word)) continue;
            const TBatchHolds h = HoldsOf(static_cast<char>(word[1] & ~0x20), word[2]);
            Widen(holds.Users, h.Users);
            Widen(holds.Groups, h.Groups);
            Widen(holds.Members, h.Members);
            Widen(holds.Shares, h.Shares);
        }
    }
    TBatchStore store;
    store.Expect(lines.size());
    if (!Succeeded(store.Open(holds, Batch.DryRun))) return;
    Store = &store;

    std::string out, notes;
    CaptureOutput(&out);
    for (const TBatchLine& line : lines) {
        std::string err;
        DeferErrorLines(&err);
        SetErrorLineNumber(line.Number);
        ExitCode = ExitDone;
        RunBatchLine(line);
        DeferErrorLines(nullptr);
        const bool skip = ExitCode == ExitNothingThere && Batch.IgnoreMissing;
        if (skip) {
            err += "zarnacct: line " + std::to_string(line.Number) + ": skipped\r\n";
            ExitCode = ExitDone;
        }
        SetErrorLineNumber(0);
        if (ExitCode != ExitDone) {
            // Nothing of the batch is written, and nothing of what its lines printed shown.
            CaptureOutput(nullptr);
            WriteErrorText(err);
            Store = &Files;
            return;
        }
        notes += err;
    }
    CaptureOutput(nullptr);
    if (Batch.DryRun) {
        // The rights it would grant and take away, from the files the store still holds.
        std::string rights;
        if (!Succeeded(RightsPreview(store.Changes(), rights))) {
            Store = &Files;
            return;
        }
        WriteDryRunReport(store.Changes());
        WriteChars(rights);
        WriteErrorText(notes);
    } else if (Succeeded(store.Commit())) {
        WriteChars(out);
        WriteErrorText(notes);
    }
    Store = &Files;
}

void TAccountManager::RunBatchLine(const TBatchLine& line) {
    // One list of arguments serves every line of a batch of thousands.
    static std::vector<const char*> argv;
    argv.clear();
    for (const std::string& w : line.Words)
        argv.push_back(w.c_str());
    // A password change that keeps the account: "--set-password NAME PASSWORD".
    if (!line.Words.empty() && line.Words[0].starts_with("--")) {
        constexpr TLongOption SetPasswordLine[] = {SetPasswordOption};
        const TLongOptions options = SplitLongOptions(argv, SetPasswordLine);
        if (options.Error.empty() && options.Given.size() == 1) {
            Long = {};
            Long.PasswordUser = options.Given[0].Value;
            ParseLine(Params, options.Rest);
            if (Params->OptionArgs.empty() && Params->IgnoredArgs.empty()) {
                SetPassword();
                Long = {};
                return;
            }
            Long = {};
        }
    }
    // No other long option has a meaning on a line: any is refused, as on a command line.
    for (const std::string& word : line.Words) {
        if (word == "--") break;
        if (word.size() > 2 && word[0] == '-' && word[1] == '-') {
            Refuse(SplitLongOptions(argv, {}).Error);
            return;
        }
    }
    ParseLine(Params, argv);
    if (Params->MainCount > MaxMainParams) {
        Refuse("more than nine parameters");
        return;
    }
    SayOptionHints();
    Dispatch(true);
}
