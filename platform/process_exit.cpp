// Ending the process, with the seam the headless test host replaces the ending with.
#include "platform/process_exit.h"

#include <atomic>
#include <cstdio>

namespace tervala {

namespace {

std::atomic<process_exit_handler> exit_handler{nullptr};

} // namespace

void set_process_exit_handler(process_exit_handler handler) {
    exit_handler.store(handler);
}

void process_exit(int code) {
    std::fflush(nullptr);
    if (const process_exit_handler handler = exit_handler.load()) handler(code);
    end_process_now(code);
}

} // namespace tervala
