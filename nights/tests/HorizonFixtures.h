#pragma once
// The horizon profiles the nights' reference fixtures were made against
// (nights/tests/data/horizon_*.hrz, the shapes make_horizon_fixture.py
// describes), read by name.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "horizon/HorizonProfile.h"

namespace vesperin::testing {

// Reads "wall", "gap", "roof" and "degrees" into `profiles`; a fatal test
// failure when one cannot be read (callers wrap it in ASSERT_NO_FATAL_FAILURE).
inline void ReadFixtureProfiles(std::map<std::string, HorizonProfile>& profiles) {
    for (const char* name : {"wall", "gap", "roof", "degrees"}) {
        RunError error;
        ASSERT_TRUE(ReadHorizonFile(std::string(VESPERIN_SOURCE_DIR "/nights/tests/data/horizon_") + name + ".hrz",
                                    profiles[name], error))
            << error.message;
    }
}

}  // namespace vesperin::testing
