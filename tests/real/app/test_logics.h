// Program logics of the real-program tests, chosen by the test application's first argument.
// Register one from any tests/real/app/*.cpp with a namespace-scope
//     const tervala::test::test_logic_registration name{"name", &logic};
#pragma once

#include "host/program_thread.h"

namespace tervala::test {

struct test_logic_registration {
    test_logic_registration(const char* name, program_logic logic);
};

// The logic registered under name; null when there is none.
program_logic find_test_logic(const char* name);

} // namespace tervala::test
