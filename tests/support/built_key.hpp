// A working key built from a record the way an RSA call builds it, held on
// the heap so that a test can keep it and release it when it chooses.
#pragma once

#include "rsa/working_key.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace calvorn::test {

using WorkingKeyPtr = std::unique_ptr<RSA_WorkingKey>;

inline WorkingKeyPtr BuildKey(const RSA_KeyRecord &record, int32_t keyUnits) {
    auto key = std::make_unique<RSA_WorkingKey>();
    EXPECT_TRUE(RSA_BuildWorkingKey(*key, record, keyUnits).ok());
    return key;
}

}  // namespace calvorn::test
