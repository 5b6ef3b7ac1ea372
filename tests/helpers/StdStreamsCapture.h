#pragma once
// Catches what goes to descriptors 1 and 2 while a piece of a test runs inside the test
// process, for instance one command of the tool.

#include <functional>
#include <string>

namespace testing_support {

struct TStdStreams {
    std::string Out;
    std::string Err;
};

// Runs Body with descriptors 1 and 2 sent to memory files, then writes out the console output
// still collected in its buffer and hands over what went to each. Arm a fault on system calls
// inside Body, so that this last write of the console output stays outside it. Keep test
// assertions out of Body: their messages would be caught too.
TStdStreams CaptureStdStreams(const std::function<void()>& body);

} // namespace testing_support
