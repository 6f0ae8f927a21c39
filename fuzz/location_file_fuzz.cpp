// libFuzzer target: CheckLocationFile.

#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzTarget.h"

// libFuzzer calls the initialiser once before any input; RunCheck then aborts the process as soon
// as a result is non-empty.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vesperin::fuzzing::WorkInTemporaryDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return vesperin::fuzzing::RunCheck(vesperin::fuzzing::CheckLocationFile, data, size);
}
