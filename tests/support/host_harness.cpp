// The headless test host: the runtime's threads without a window, the process exit turned into
// an exception, and timed pauses on a clock that jumps ahead instead of sleeping.
#include "host_harness.h"

#include <atomic>
#include <gtest/gtest.h>

#include "core/delay_seconds.h"
#include "core/host_state.h"
#include "core/runtime_error.h"
#include "core/statement_event.h"
#include "host/display_loop.h"
#include "host/program_thread.h"
#include "platform/clock.h"
#include "platform/process_exit.h"

namespace tervala::test {
namespace {

// The exit handler is a plain function, so what it records lives here; one harness at a time.
std::atomic<int> recorded_exit{-1};
std::atomic<bool> program_returned{false};

void record_exit(int code) {
    int none = -1;
    recorded_exit.compare_exchange_strong(none, code);
    throw process_ended{code};
}

// The virtual clock of instant delays: the real clock plus every sleep taken so far, so time
// still runs forward between sleeps but a sleep itself costs only a yield.
std::atomic<int64_t> skipped_ms{0};

int64_t virtual_clock_ms() {
    return clock_ms() + skipped_ms.load();
}
void virtual_sleep_ms(int32_t ms) {
    skipped_ms.fetch_add(ms);
    sleep_ms(0);
}
void serve_statement_event() {
    statement_event(0);
}
constexpr delay_services instant_services{&virtual_clock_ms, &virtual_sleep_ms,
                                          &serve_statement_event};

// The thread that "ended the process" is gone; it counts as parked so that the display thread's
// exit sequence does not wait for it, and the close request makes that sequence run.
void program_thread_body(program_logic& logic, runtime& rt) {
    try {
        run_program_logic(logic, rt);
    } catch (const process_ended&) {
        host_state.program_parked.store(true);
        host_state.close_request.store(true);
        host_state.display_wake.notify();
        program_returned.store(true);
    }
}

void display_thread_body(runtime& rt) {
    try {
        display_loop(rt);
    } catch (const process_ended&) {
    }
}

} // namespace

bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline) return cond();
        sleep_ms(1);
    }
    return true;
}

host_harness::host_harness(program_logic& logic, harness_options options) {
    host_state.reset();
    reset_error_state();
    recorded_exit.store(-1);
    program_returned.store(false);
    set_process_exit_handler(&record_exit);
    if (options.instant_delays) set_delay_services(&instant_services);

    runtime_ = std::make_unique<runtime>();
    runtime_->audio = options.audio ? std::move(options.audio) : silent_audio_output();
    program_thread_ = std::thread(&program_thread_body, std::ref(logic), std::ref(*runtime_));
    display_thread_ = std::thread(&display_thread_body, std::ref(*runtime_));
}

host_harness::~host_harness() {
    if (!exited()) {
        request_close();
        if (!wait_for_exit(5s))
            ADD_FAILURE() << "the run did not end within 5 s of a close request";
    }
    // The display thread ends in the exit sequence, which the recorded exit implies has begun.
    if (exited())
        display_thread_.join();
    else
        display_thread_.detach();
    // A parked program thread sleeps until the process ends and touches nothing but host_state;
    // one that never parked may still be using the runtime, which then must outlive it.
    const bool parked = host_state.program_parked.load();
    if (program_returned.load())
        program_thread_.join();
    else
        program_thread_.detach();
    if (!parked || !exited()) (void)runtime_.release();
    set_delay_services(nullptr);
    set_process_exit_handler(nullptr);
}

void host_harness::request_close() {
    host_state.close_request.store(true);
}

std::optional<int> host_harness::wait_for_exit(std::chrono::milliseconds timeout) {
    if (!wait_until([] { return recorded_exit.load() >= 0; }, timeout)) return std::nullopt;
    return recorded_exit.load();
}

bool host_harness::exited() const {
    return recorded_exit.load() >= 0;
}

bool host_harness::program_parked() const {
    return host_state.program_parked.load();
}

} // namespace tervala::test
