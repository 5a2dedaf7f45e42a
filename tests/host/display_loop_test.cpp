// The display thread: a changed page becomes a frame at once, a still page with a hidden cursor
// makes none however often the thread looks, and a shown cursor blinks on a still page.
#include <atomic>
#include <gtest/gtest.h>
#include <string>

#include "core/statement_event.h"
#include "platform/lock_keys.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// The display thread looks at the lock keys once a pass: counting the looks counts its passes.
std::atomic<int> lock_looks{0};
lock_key_states counting_lock_reader() {
    lock_looks.fetch_add(1);
    return {};
}

// The number of the newest frame (0 before the first).
uint64_t newest_frame(runtime& rt) {
    const int slot = rt.con.frames.newest_finished(-1);
    return slot >= 0 ? rt.con.frames[slot].order.load() : 0;
}

// A program that prints `text` once, shows or hides the cursor, then waits for a key for ever.
struct still_page_run {
    still_page_run(const std::string& text, bool cursor)
        : logic([text, cursor](runtime& rt) {
              rt.con.page.print_text(text, false);
              rt.con.page.show_cursor(cursor);
              printed.store(true);
              for (;;) {
                  rt.con.keys.wait_for_key(key_wait_limit);
                  step_end(1);
              }
          }) {
        printed = false;
        lock_looks = 0;
        set_lock_key_reader(&counting_lock_reader);
    }
    ~still_page_run() { set_lock_key_reader(nullptr); }

    static inline std::atomic<bool> printed{false};
    function_logic logic;
};

TEST(display_loop, a_still_page_with_a_hidden_cursor_makes_no_new_frame) {
    still_page_run run("still", false);
    host_harness host(run.logic);
    runtime& rt = host.rt();
    ASSERT_TRUE(wait_until([] { return still_page_run::printed.load(); }));
    // A change within the frame interval of the last frame waits for it: by the third pass after
    // the page was printed (and the cursor hidden), its frame is built.
    const int printed_at = lock_looks.load();
    ASSERT_TRUE(wait_until([&] { return lock_looks.load() >= printed_at + 3; }, 10s));
    ASSERT_EQ(rt.con.page.code_at(1, 1), 's');
    ASSERT_GT(newest_frame(rt), 0u);
    // Once the frame of the printed page is built, the passes that follow find nothing new.
    const uint64_t settled = newest_frame(rt);
    const int looks = lock_looks.load();
    ASSERT_TRUE(wait_until([&] { return lock_looks.load() >= looks + 3; }, 10s));
    EXPECT_EQ(newest_frame(rt), settled);
}

TEST(display_loop, a_changed_page_is_shown_in_a_new_frame) {
    function_logic logic([](runtime& rt) {
        for (char c = 'a';; c = c == 'z' ? 'a' : static_cast<char>(c + 1)) {
            rt.con.page.place_cursor(1, 1);
            rt.con.page.print_text(std::string(1, c), false);
            while (!rt.con.keys.read_key()) {
                rt.con.keys.wait_for_key(key_wait_limit);
                step_end(1);
            }
        }
    });
    host_harness host(logic);
    runtime& rt = host.rt();
    // The page stays as printed until a key comes; each key gives a new letter and a new frame.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const uint8_t before = rt.con.page.code_at(1, 1);
        ASSERT_TRUE(wait_until([&] { return newest_frame(rt) > 0; }));
        const uint64_t frame = newest_frame(rt);
        rt.con.keys.key_down(' ');
        rt.con.keys.key_up(' ');
        ASSERT_TRUE(wait_until([&] { return rt.con.page.code_at(1, 1) != before; }));
        EXPECT_TRUE(wait_until([&] { return newest_frame(rt) > frame; }));
    }
}

TEST(display_loop, a_shown_cursor_blinks_on_a_still_page) {
    still_page_run run("x", true);
    host_harness host(run.logic);
    runtime& rt = host.rt();
    ASSERT_TRUE(wait_until([] { return still_page_run::printed.load(); }));
    // Each turn of the blink is a frame of its own: the page itself never changes again.
    ASSERT_TRUE(wait_until([&] { return newest_frame(rt) > 0; }));
    const uint64_t first = newest_frame(rt);
    EXPECT_TRUE(wait_until([&] { return newest_frame(rt) >= first + 3; }, 10s));
}

} // namespace
