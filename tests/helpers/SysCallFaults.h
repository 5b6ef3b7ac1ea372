#pragma once
// Makes the n-th call of one kind through the platform's system-call table fail with a
// chosen errno, for as long as the object lives; the table is put back afterwards.

#include "platform/SysCalls.h"

namespace testing_support {

enum class TSysCall { scOpen, scRead, scWrite, scFlock, scClose, scFtruncate, scFstat };

class TSysCallFault {
public:
    // The nth call (1 = the next one) of the given kind fails with error; later calls pass.
    TSysCallFault(TSysCall call, int nth, int error);
    ~TSysCallFault();
    TSysCallFault(const TSysCallFault&) = delete;
    TSysCallFault& operator=(const TSysCallFault&) = delete;
    // How many calls of the kind were made while the fault was armed.
    int Calls() const;
};

} // namespace testing_support
