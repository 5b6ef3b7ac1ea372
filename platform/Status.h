#pragma once
// TStatus: the outcome of a call that can fail, the one form in which an error travels from
// the system call up to the program's main. It holds the system's error number, whether the
// work was reading or writing, and the file it was about, so that the front end can turn it
// into words in one place (cli/ErrorLines.h) without the layers in between adding anything.
//
// A call made on a descriptor does not know the file's name; the layer that opened the file
// names it (Named) before handing the status on.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// What the failed work did: the verb of "cannot read F" / "cannot write F" / "cannot run P";
// opRecover: an interrupted change of F could not be undone, so F is not to be used.
enum class TOp : std::uint8_t { opRead, opWrite, opRun, opRecover };

struct TStatus {
    int Error = 0; // the errno of the failing call; 0 = success
    TOp Op = TOp::opRead;
    std::string Path; // empty when the call knew no name

    bool Ok() const { return Error == 0; }

    static TStatus ReadFailed(std::string_view path, int error) {
        return {error, TOp::opRead, std::string(path)};
    }
    static TStatus WriteFailed(std::string_view path, int error) {
        return {error, TOp::opWrite, std::string(path)};
    }
    // Error 0 gives success, whatever Op says.
    static TStatus Of(TOp op, int error) { return error == 0 ? TStatus{} : TStatus{error, op, {}}; }
    // The same outcome, said of Path when it names no file yet.
    TStatus Named(std::string_view path) && {
        if (!Ok() && Path.empty()) Path = path;
        return std::move(*this);
    }
};
