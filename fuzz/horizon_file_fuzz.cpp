// libFuzzer target: CheckHorizonFile.

#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzTarget.h"

// Feeds each libFuzzer input to CheckHorizonFile, inside a scratch directory made for it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return vesperin::fuzzing::RunCheckInScratchDirectory(vesperin::fuzzing::CheckHorizonFile, data, size);
}
