// The keyboard intake: the translation into (character, scan code) pairs, the system keys, held
// modifiers and the lock states the display thread polls.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "console/key_table.h"
#include "console/keyboard.h"
#include "console/window_state.h"
#include "core/host_state.h"
#include "platform/key_codes.h"
#include "platform/lock_keys.h"

using namespace tervala;

namespace {

using entry_t = std::pair<int, int>;

// A fresh keyboard over a fresh window state; the flags the system keys raise start lowered.
struct keyboard_intake_test : ::testing::Test {
    // host_state is global, so resetting it at both ends keeps exit, pause and event flags from
    // leaking from one test into the next.
    void SetUp() override { host_state.reset(); }
    void TearDown() override {
        host_state.reset();
        // The lock-key reader is global too; clearing it stops later tests from reading
        // polled_states.
        set_lock_key_reader(nullptr);
    }

    // Flattens an entry into a (character, scan) pair so that EXPECT_EQ can compare optionals with
    // the table's expectations.
    std::optional<entry_t> next_entry() {
        auto e = keys.read_key();
        if (!e) return std::nullopt;
        return entry_t{e->character, e->scan};
    }
    // A complete press, down then up, so nothing stays held into the next step.
    void press(int32_t code) {
        keys.key_down(code);
        keys.key_up(code);
    }

    window_state window;
    // keys is built over window, which must be declared first, because members are initialized in
    // declaration order.
    keyboard keys{window};
};

constexpr int32_t shift = key_code::left_shift;
constexpr int32_t ctrl = key_code::left_ctrl;
constexpr int32_t alt = key_code::right_alt;

struct translation_row {
    const char* name;
    std::vector<int32_t> modifiers;
    int32_t code;
    std::optional<std::pair<int, int>> entry; // (character, scan) stored, or nothing
};

// The rows fix the precedence: Alt over Ctrl, Ctrl over Shift, and some combinations that store
// nothing. Each row releases its key and modifiers, so the next row starts with nothing held.
TEST_F(keyboard_intake_test, translation_table_rows) {
    const std::vector<translation_row> rows = {
        {"a", {}, 'a', entry_t{97, 30}},
        {"A (Shift)", {shift}, 'A', entry_t{65, 30}},
        {"Ctrl+A", {ctrl}, 'a', entry_t{1, 30}},
        {"Ctrl+Shift+A", {ctrl, shift}, 'A', entry_t{1, 30}},
        {"Alt+a", {alt}, 'a', entry_t{0, 30}},
        {"Ctrl+Alt+a: Alt wins", {ctrl, alt}, 'a', entry_t{0, 30}},
        {"1", {}, '1', entry_t{49, 2}},
        {"Ctrl+1 produces nothing", {ctrl}, '1', std::nullopt},
        {"Alt+1", {alt}, '1', entry_t{0, 120}},
        {"Ctrl+2", {ctrl}, '2', entry_t{0, 3}},
        {"Alt+2", {alt}, '2', entry_t{0, 121}},
        {"Backspace", {}, 8, entry_t{8, 14}},
        {"Ctrl+Backspace", {ctrl}, 8, entry_t{127, 14}},
        {"Alt+Backspace", {alt}, 8, entry_t{0, 14}},
        {"Tab", {}, 9, entry_t{9, 15}},
        {"Shift+Tab", {shift}, 9, entry_t{0, 15}},
        {"Ctrl+Tab", {ctrl}, 9, entry_t{0, 148}},
        {"Alt+Tab produces nothing", {alt}, 9, std::nullopt},
        {"Enter", {}, 13, entry_t{13, 28}},
        {"Ctrl+Enter", {ctrl}, 13, entry_t{10, 28}},
        {"Esc", {}, 27, entry_t{27, 1}},
        {"Ctrl+Esc", {ctrl}, 27, entry_t{27, 1}},
        {"Alt+Esc produces nothing", {alt}, 27, std::nullopt},
        {"Space", {shift}, 32, entry_t{32, 57}},
        {"Alt+Space produces nothing", {alt}, 32, std::nullopt},
        {"character 0", {}, 0, entry_t{0, 0}},
        {"character 200 is stored as itself", {alt}, 200, entry_t{200, 0}},
        {"character 127 is stored as itself", {}, 127, entry_t{127, 0}},
        {"Left", {}, key_code::left, entry_t{0, 75}},
        {"Ctrl+Left", {ctrl}, key_code::left, entry_t{0, 115}},
        {"Alt+Left", {alt}, key_code::left, entry_t{0, 155}},
        {"Shift+Right", {shift}, key_code::right, entry_t{0, 77}},
        {"Ctrl+Home", {ctrl}, key_code::home, entry_t{0, 119}},
        {"Ctrl+Up", {ctrl}, key_code::up, entry_t{0, 141}},
        {"Ctrl+PgUp", {ctrl}, key_code::page_up, entry_t{0, 132}},
        {"Alt+End", {alt}, key_code::end, entry_t{0, 159}},
        {"Ctrl+Down", {ctrl}, key_code::down, entry_t{0, 145}},
        {"Alt+PgDn", {alt}, key_code::page_down, entry_t{0, 161}},
        {"Ins", {}, key_code::insert, entry_t{0, 82}},
        {"Ctrl+Ins", {ctrl}, key_code::insert, entry_t{0, 146}},
        {"Alt+Ins", {alt}, key_code::insert, entry_t{0, 162}},
        {"Del", {}, key_code::del, entry_t{0, 83}},
        {"Shift+Del", {shift}, key_code::del, entry_t{0, 83}},
        {"Ctrl+Del", {ctrl}, key_code::del, entry_t{0, 147}},
        {"Alt+Del", {alt}, key_code::del, entry_t{0, 163}},
        {"extended key without a row", {}, 0x7800, entry_t{0, 0x78}},
        {"modifier press produces nothing", {}, key_code::right_shift, std::nullopt},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        for (int32_t m : r.modifiers)
            keys.key_down(m);
        keys.key_down(r.code);
        EXPECT_EQ(next_entry(), r.entry);
        // One press never stores two entries.
        EXPECT_FALSE(next_entry());
        keys.key_up(r.code);
        for (int32_t m : r.modifiers)
            keys.key_up(m);
    }
}

TEST_F(keyboard_intake_test, function_keys_with_every_modifier) {
    struct fkey {
        int32_t code;
        int plain, shifted, ctrl_code, alt_code;
    };
    std::vector<fkey> fkeys;
    // F1 to F10 lie 0x100 apart in key_code, and their scans run consecutively from 59, 84, 94 and
    // 104 for plain, Shift, Ctrl and Alt; Ctrl+F3, for instance, is 96.
    for (int k = 0; k < 10; ++k)
        fkeys.push_back({key_code::f1 + k * 0x100, 59 + k, 84 + k, 94 + k, 104 + k});
    // F11 and F12 break the pattern: with Shift they give the same scan as plain.
    fkeys.push_back({key_code::f11, 133, 133, 137, 139});
    fkeys.push_back({key_code::f12, 134, 134, 138, 140});
    for (const auto& k : fkeys) {
        SCOPED_TRACE(k.code);
        const std::pair<std::vector<int32_t>, int> cases[] = {
            {{}, k.plain}, {{shift}, k.shifted}, {{ctrl}, k.ctrl_code}, {{alt}, k.alt_code}};
        for (const auto& [mods, scan] : cases) {
            for (int32_t m : mods)
                keys.key_down(m);
            keys.key_down(k.code);
            keys.key_up(k.code);
            for (int32_t m : mods)
                keys.key_up(m);
            // The read comes only after every key is released, so the entry must be stored at
            // key_down, with the modifiers then held.
            EXPECT_EQ(next_entry(), (entry_t{0, scan}));
        }
    }
}

TEST_F(keyboard_intake_test, characters_without_a_key_keep_scan_0) {
    const auto& t = key_table();
    // These character codes have no row in the table, yet they still reach the ring as themselves
    // with scan 0.
    for (int c : {1, 7, 10, 12, 14, 26, 28, 31, 127, 128, 255}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(t[static_cast<std::size_t>(c)].scan_code, 0);
        keys.key_down(c);
        keys.key_up(c);
        EXPECT_EQ(next_entry(), (entry_t{c, 0}));
    }
}

TEST_F(keyboard_intake_test, alt_enter_advances_the_full_screen_cycle_and_stores_nothing) {
    // The first Alt+Enter sets fullscreen_request. A second one after Enter is released leaves the
    // request at 1 and sets smooth_fullscreen. Neither stores a key, and once Alt is up Enter is
    // ordinary again.
    keys.key_down(alt);
    keys.key_down(13);
    EXPECT_EQ(window.fullscreen_request.load(), 1);
    EXPECT_EQ(window.smooth_fullscreen.load(), 0);
    keys.key_up(13);
    keys.key_down(13);
    EXPECT_EQ(window.fullscreen_request.load(), 1);
    EXPECT_EQ(window.smooth_fullscreen.load(), 1);
    EXPECT_FALSE(next_entry());
    keys.key_up(alt);
    keys.key_down(13);
    EXPECT_EQ(window.smooth_fullscreen.load(), 1);
    EXPECT_EQ(next_entry(), (entry_t{13, 28}));
}

TEST_F(keyboard_intake_test, insert_reaches_the_ring_on_every_press) {
    // A fresh press, an auto-repeat, a Shift+Insert and another fresh press.
    keys.key_down(key_code::insert);
    // Two downs without an up, then Shift+Insert, then a fresh press: all four must give the same
    // (0, 82) entry.
    keys.key_down(key_code::insert);
    keys.key_up(key_code::insert);
    keys.key_down(shift);
    press(key_code::insert);
    keys.key_up(shift);
    keys.key_down(key_code::insert);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(next_entry(), (entry_t{0, 82}));
    }
    EXPECT_FALSE(next_entry());
}

TEST_F(keyboard_intake_test, scroll_lock_stores_nothing_and_ctrl_scroll_lock_breaks) {
    // Scroll Lock alone neither requests an exit nor stores a key; with Ctrl held it requests the
    // exit.
    press(key_code::scroll_lock);
    press(key_code::scroll_lock);
    EXPECT_FALSE(host_state.exit_requested.load());
    EXPECT_FALSE(next_entry());
    keys.key_down(ctrl);
    keys.key_down(key_code::scroll_lock);
    EXPECT_TRUE(host_state.exit_requested.load());
    EXPECT_FALSE(next_entry());
}

TEST_F(keyboard_intake_test, break_requests_the_exit_and_stores_nothing) {
    keys.key_down(key_code::break_key);
    EXPECT_TRUE(host_state.exit_requested.load());
    EXPECT_FALSE(next_entry());
}

TEST_F(keyboard_intake_test, pause_pauses_until_the_next_key_which_reaches_nobody) {
    // Pause raises paused and event_pending. The next key down clears paused and is swallowed, so
    // only the key after it, ('y', 21), is stored.
    keys.key_down(key_code::pause);
    EXPECT_TRUE(host_state.paused.load());
    EXPECT_TRUE(host_state.event_pending.load());
    keys.key_up(key_code::pause);
    keys.key_down('x');
    EXPECT_FALSE(host_state.paused.load());
    keys.key_up('x');
    keys.key_down('y');
    EXPECT_EQ(next_entry(), (entry_t{'y', 21}));
    EXPECT_FALSE(next_entry());
}

TEST_F(keyboard_intake_test, ctrl_num_lock_pauses_like_pause) {
    keys.key_down(ctrl);
    keys.key_down(key_code::num_lock);
    EXPECT_TRUE(host_state.paused.load());
    EXPECT_TRUE(host_state.event_pending.load());
    EXPECT_FALSE(next_entry());
}

TEST_F(keyboard_intake_test, a_full_ring_drops_the_sixteenth_key) {
    // Sixteen presses into a fifteen-slot ring keep 'a' through 'o' and drop the last.
    for (int i = 0; i < 16; ++i)
        press('a' + i);
    std::vector<int> stored;
    while (auto e = next_entry())
        stored.push_back(e->first);
    ASSERT_EQ(stored.size(), 15u);
    EXPECT_EQ(stored.front(), 'a');
    EXPECT_EQ(stored.back(), 'a' + 14);
}

TEST_F(keyboard_intake_test, held_modifiers_count_once_and_a_release_ends_them) {
    // A second key_down of a held modifier counts once, so a single key_up ends it.
    keys.key_down(shift);
    keys.key_down(shift); // auto-repeat holds it once
    EXPECT_TRUE(keys.shift_held());
    keys.key_up(shift);
    EXPECT_FALSE(keys.shift_held());
    press(9);
    EXPECT_EQ(next_entry(), (entry_t{9, 15}));
    keys.key_down(key_code::right_shift);
    EXPECT_TRUE(keys.shift_held());
    press(9);
    EXPECT_EQ(next_entry(), (entry_t{0, 15}));
    keys.key_down(ctrl);
    press(9); // Ctrl wins over Shift
    EXPECT_EQ(next_entry(), (entry_t{0, 148}));
    keys.key_up(ctrl);
    press(9);
    EXPECT_EQ(next_entry(), (entry_t{0, 15}));
    keys.key_up(key_code::right_shift);
    press(9);
    EXPECT_EQ(next_entry(), (entry_t{9, 15}));
}

TEST_F(keyboard_intake_test, reset_forgets_held_keys_and_waiting_keys) {
    keys.key_down(shift);
    press('a');
    // reset clears both the held modifiers and the entries already queued.
    keys.reset();
    EXPECT_FALSE(keys.shift_held());
    EXPECT_FALSE(next_entry());
}

// The reader lambda captures nothing, so the states it returns live at namespace scope; each step
// rewrites them before polling.
lock_key_states polled_states;

TEST_F(keyboard_intake_test, lock_polling_reports_only_changes) {
    // Num Lock reaches the intake as a key: with Ctrl held, a report of it turning on pauses.
    set_lock_key_reader([] { return polled_states; });
    keys.key_down(ctrl);
    // Only the middle field turning on while Ctrl is held pauses; the first field's change at the
    // third poll pauses nothing.
    polled_states = {false, true, true};
    keys.poll_lock_keys();
    EXPECT_TRUE(host_state.paused.load());
    press('x'); // resumes
    ASSERT_FALSE(host_state.paused.load());
    // Still on: nothing is reported again.
    keys.poll_lock_keys();
    EXPECT_FALSE(host_state.paused.load());
    // Off, then on again: a new report.
    polled_states = {true, false, false};
    keys.poll_lock_keys();
    EXPECT_FALSE(host_state.paused.load());
    polled_states = {true, true, false};
    keys.poll_lock_keys();
    EXPECT_TRUE(host_state.paused.load());
    press('x');
    // Lock states never reach the ring; the keys pressed to resume reached nobody either.
    EXPECT_FALSE(next_entry());
}

TEST_F(keyboard_intake_test, key_text_gives_one_character_or_zero_and_the_scan_code) {
    // A nonzero character gives itself alone; a zero character is followed by its scan byte,
    // unless that byte is also 0.
    EXPECT_EQ(key_text({'a', 30}), "a");
    EXPECT_EQ(key_text({0, 75}), std::string("\0K", 2));
    EXPECT_EQ(key_text({0, 0}), std::string(1, '\0'));
    EXPECT_EQ(key_text({200, 0}), "\xC8");
}

} // namespace
