#include "host/runtime_startup.h"
#include "host/statement_event.h"
#include "platform/clock.h"

namespace {

// Holds the program thread in steps until the calculator's logic replaces it: the window opens,
// and closing it ends the process through the exit sequence.
void waiting_logic() {
    for (;;) {
        tervala::sleep_ms(10);
        tervala::step_end(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    return tervala::runtime_startup(argc, argv, &waiting_logic);
}
