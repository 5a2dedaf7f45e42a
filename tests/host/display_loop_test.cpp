// The display thread's passes: the sound device every pass, and frames and lock keys on
// alternate passes; the cursor's blink paces frames on a page that does not change.
#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/statement_event.h"
#include "platform/clock.h"
#include "platform/lock_keys.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// What the display thread did, in order: a sound-device look starts each pass; a lock-key look
// notes the newest frame's number at that moment.
struct pass_event {
    char what; // 's' sound, 'l' lock keys
    uint64_t newest_frame;
};

std::array<pass_event, 4096> events;
std::atomic<std::size_t> event_count{0};
std::atomic<runtime*> watched{nullptr};
std::atomic<bool> change_page_every_pass{false};

void note(char what, uint64_t newest_frame = 0) {
    const std::size_t i = event_count.load();
    if (i < events.size()) events[i] = {what, newest_frame};
    event_count.store(i + 1); // the display thread is the only writer
}

// The display thread builds the frames, so the slots are its to look at; while the program only
// waits, the page is its to write too.
void change_the_page(runtime& rt) {
    static uint8_t letter = 'a';
    letter = letter == 'z' ? 'a' : static_cast<uint8_t>(letter + 1);
    rt.con.page.place_cursor(1, 1);
    rt.con.page.print_text(std::string_view(reinterpret_cast<const char*>(&letter), 1), false);
}

struct counting_audio final : audio_output {
    // Looked at first in every pass, before anything else the pass does.
    int32_t take_played_blocks() override {
        note('s');
        if (runtime* rt = watched.load(); rt != nullptr && change_page_every_pass.load())
            change_the_page(*rt);
        return 0;
    }
    void queue_block(const int16_t*, int32_t) override {}
};

lock_key_states watching_lock_reader() {
    uint64_t newest = 0;
    if (runtime* rt = watched.load()) {
        const int slot = rt->con.frames.newest_finished(-1);
        if (slot >= 0) newest = rt->con.frames[slot].order.load();
    }
    note('l', newest);
    return {};
}

// The frame number noted at each lock-key look, after the passes of the start-up, checking on
// the way that lock keys are looked at on every other pass and the sound device on every pass.
std::vector<uint64_t> run_passes(bool cursor_shown, bool change_page, std::size_t passes) {
    event_count = 0;
    watched = nullptr;
    change_page_every_pass = change_page;
    set_lock_key_reader(&watching_lock_reader);
    function_logic logic([&](runtime& rt) {
        rt.con.page.show_cursor(cursor_shown);
        for (;;) {
            sleep_ms(5);
            step_end(1);
        }
    });
    harness_options options;
    options.audio = std::make_unique<counting_audio>();
    std::vector<uint64_t> frames;
    {
        host_harness host(logic, std::move(options));
        watched = &host.rt();
        EXPECT_TRUE(wait_until([&] { return event_count.load() > passes * 3 / 2 + 8; }, 20s));
        host.request_close();
        EXPECT_EQ(host.wait_for_exit(), 0);
    }
    set_lock_key_reader(nullptr);

    const std::size_t n = std::min(event_count.load(), events.size());
    // Each pass starts with the sound device's look; lock keys are looked at on every other one.
    std::vector<std::string> pass_looks;
    for (std::size_t i = 0; i < n; ++i) {
        if (events[i].what == 's')
            pass_looks.emplace_back();
        else if (!pass_looks.empty())
            pass_looks.back() += events[i].what;
    }
    EXPECT_GT(pass_looks.size(), passes);
    for (std::size_t i = 1; i < pass_looks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pass_looks[i].empty() || pass_looks[i] == "l") << pass_looks[i];
        EXPECT_NE(pass_looks[i].empty(), pass_looks[i - 1].empty());
    }
    for (std::size_t i = 0; i < n; ++i)
        if (events[i].what == 'l') frames.push_back(events[i].newest_frame);
    // The looks before the test watched the runtime, or before the first frame, note none.
    while (!frames.empty() && frames.front() == 0)
        frames.erase(frames.begin());
    return frames;
}

// The page changes on every pass: the frame passes between two lock-key looks build one frame.
TEST(display_loop, a_page_changing_every_pass_gives_one_frame_every_other_pass) {
    const std::vector<uint64_t> frames = run_passes(false, true, 40);
    ASSERT_GT(frames.size(), 10u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i], frames[i - 1] + 1);
    }
}

TEST(display_loop, the_blink_ticks_on_frame_passes_and_turns_the_cursor_every_eight) {
    const std::vector<uint64_t> frames = run_passes(true, false, 80);
    // A still page with the cursor shown: a new frame each time the blink phase turns, that is
    // every eighth frame pass and so every eighth lock-key look.
    std::vector<std::size_t> turns;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        ASSERT_LE(frames[i], frames[i - 1] + 1) << i;
        if (frames[i] != frames[i - 1]) turns.push_back(i);
    }
    ASSERT_GE(turns.size(), 3u);
    for (std::size_t k = 1; k < turns.size(); ++k)
        EXPECT_EQ(turns[k] - turns[k - 1], 8u) << k;
}

} // namespace
