#pragma once
// Watches the file calls of the platform's system-call table by the path that was opened:
// counts the opens and writes of each path, and makes the nth open, fstat, lseek or read on one
// path fail. The table is put back when the object goes. Do not arm it together with a
// TSysCallFault.

#include "helpers/SysCallFaults.h"

#include <map>
#include <string>

namespace testing_support {

class TFileCallSpy {
public:
    TFileCallSpy();
    ~TFileCallSpy();
    TFileCallSpy(const TFileCallSpy&) = delete;
    TFileCallSpy& operator=(const TFileCallSpy&) = delete;

    // The nth call (1 = the first) of Call (scOpen, scFstat, scLseek or scRead) on Path, as
    // given to open, fails with Error. One at a time: a later Fail replaces it.
    void Fail(const std::string& path, TSysCall call, int nth, int error);
    bool Struck() const;

    // Opens by path, successful or not, and writes by the path of their descriptor.
    const std::map<std::string, int>& Opens() const;
    const std::map<std::string, int>& Writes() const;
};

} // namespace testing_support
