// tervala_test_app NAME [ARGS...]: the desktop runtime with the program logic registered as NAME.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/desktop.h"
#include "test_logics.h"

namespace tervala::test {
namespace {

std::map<std::string, test_logic_body>& registry() {
    static std::map<std::string, test_logic_body> logics;
    return logics;
}

// A registered body with its arguments, as the program logic the runtime runs.
class registered_logic final : public program_logic {
  public:
    registered_logic(test_logic_body body, std::vector<std::string> args)
        : body_(body), args_(std::move(args)) {}
    void main(runtime& rt) override { body_(rt, args_); }

  private:
    test_logic_body body_;
    std::vector<std::string> args_;
};

} // namespace

test_logic_registration::test_logic_registration(const char* name, test_logic_body body) {
    registry()[name] = body;
}

test_logic_body find_test_logic(const char* name) {
    const auto found = registry().find(name);
    return found == registry().end() ? nullptr : found->second;
}

} // namespace tervala::test

int main(int argc, char** argv) {
    const tervala::test::test_logic_body body =
        argc > 1 ? tervala::test::find_test_logic(argv[1]) : nullptr;
    if (body == nullptr) {
        std::fprintf(stderr, "usage: tervala_test_app LOGIC [ARGS...]; LOGIC names a registered "
                             "test logic\n");
        return 2;
    }
    tervala::test::registered_logic logic(body, std::vector<std::string>(argv + 2, argv + argc));
    return tervala::run_desktop_program(logic);
}
