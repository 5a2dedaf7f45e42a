// Logics for the program host's own real-program tests.
#include <fstream>
#include <string>

#include "core/runtime_error.h"
#include "core/statement_event.h"
#include "platform/clock.h"
#include "test_logics.h"

namespace tervala::test {
namespace {

[[noreturn]] void idle_steps() {
    for (;;) {
        sleep_ms(10);
        step_end(1);
    }
}

// The window opens and stays until closed.
void idle_logic(runtime&, const std::vector<std::string>&) {
    idle_steps();
}

// A caption stored at once, normally before the window exists.
void stored_title_logic(runtime& rt, const std::vector<std::string>&) {
    rt.caption.set("Stored Title");
    step_end(1);
    idle_steps();
}

// A long computation: steps without any wait.
void busy_logic(runtime&, const std::vector<std::string>&) {
    volatile double sum = 0;
    for (int32_t line = 1;; ++line) {
        for (int i = 0; i < 1000; ++i)
            sum = sum + i * 0.5;
        step_end(line);
    }
}

// Reads the relative file "relative_probe.txt" and shows its first line as the caption, or
// "probe missing".
void relative_file_logic(runtime& rt, const std::vector<std::string>&) {
    std::ifstream probe("relative_probe.txt");
    std::string line;
    rt.caption.set(probe && std::getline(probe, line) ? line : std::string("probe missing"));
    step_end(1);
    idle_steps();
}

// An unhandled error report; after Yes the caption reads "continued".
void error_report_logic(runtime& rt, const std::vector<std::string>&) {
    raise_error(error_code::file_not_found);
    step_end(306);
    rt.caption.set("continued");
    step_end(307);
    idle_steps();
}

const test_logic_registration idle{"idle", &idle_logic};
const test_logic_registration stored_title{"stored_title", &stored_title_logic};
const test_logic_registration busy{"busy", &busy_logic};
const test_logic_registration relative_file{"relative_file", &relative_file_logic};
const test_logic_registration error_report{"error_report", &error_report_logic};

} // namespace
} // namespace tervala::test
