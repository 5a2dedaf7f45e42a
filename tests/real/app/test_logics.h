// Program logics of the real-program tests, chosen by the test application's first argument.
// Register one from any tests/real/app/*.cpp with a namespace-scope
//     const tervala::test::test_logic_registration name{"name", &body};
#pragma once

#include <string>
#include <vector>

#include "host/runtime.h"

namespace tervala::test {

// A test logic's main routine; `args` are the command-line arguments after the logic's name.
using test_logic_body = void (*)(runtime& rt, const std::vector<std::string>& args);

struct test_logic_registration {
    test_logic_registration(const char* name, test_logic_body body);
};

// The logic registered under name; null when there is none.
test_logic_body find_test_logic(const char* name);

} // namespace tervala::test
