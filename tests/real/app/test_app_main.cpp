// tervala_test_app NAME [ARGS...]: the runtime with the program logic registered as NAME.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "host/runtime_startup.h"
#include "test_logics.h"

namespace tervala::test {
namespace {

std::map<std::string, program_logic>& registry() {
    static std::map<std::string, program_logic> logics;
    return logics;
}

} // namespace

test_logic_registration::test_logic_registration(const char* name, program_logic logic) {
    registry()[name] = logic;
}

program_logic find_test_logic(const char* name) {
    const auto found = registry().find(name);
    return found == registry().end() ? nullptr : found->second;
}

} // namespace tervala::test

int main(int argc, char** argv) {
    const tervala::program_logic logic =
        argc > 1 ? tervala::test::find_test_logic(argv[1]) : nullptr;
    if (logic == nullptr) {
        std::fprintf(stderr, "usage: tervala_test_app LOGIC [ARGS...]; LOGIC names a registered "
                             "test logic\n");
        return 2;
    }
    return tervala::runtime_startup(argc, argv, logic);
}
