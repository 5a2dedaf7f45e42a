#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/key_ring.h"
#include "console/key_sources.h"
#include "console/key_table.h"
#include "console/keyboard.h"
#include "console/window_state.h"
#include "host/host_state.h"
#include "platform/lock_keys.h"

using namespace tervala;

namespace {

std::optional<std::pair<int, int>> next_entry() {
    auto e = system_key_ring().pop();
    if (!e) return std::nullopt;
    return std::pair<int, int>{e->character, e->scan};
}

struct keyboard_intake_test : ::testing::Test {
    void SetUp() override {
        keyboard_startup();
        host_state.suspended = 0;
        host_state.event_pending = 0;
        host_state.exit_requested = 0;
    }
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

using entry_t = std::pair<int, int>;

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
            key_down(m);
        key_down(r.code);
        EXPECT_EQ(next_entry(), r.entry);
        EXPECT_FALSE(next_entry());
        key_up(r.code);
        for (int32_t m : r.modifiers)
            key_up(m);
    }
}

TEST_F(keyboard_intake_test, function_keys_with_every_modifier) {
    struct fkey {
        int32_t code;
        int plain, shifted, ctrl_code, alt_code;
    };
    std::vector<fkey> keys;
    for (int k = 0; k < 10; ++k)
        keys.push_back({key_code::f1 + k * 0x100, 59 + k, 84 + k, 94 + k, 104 + k});
    keys.push_back({key_code::f11, 133, 133, 137, 139});
    keys.push_back({key_code::f12, 134, 134, 138, 140});
    for (const auto& k : keys) {
        SCOPED_TRACE(k.code);
        const std::pair<std::vector<int32_t>, int> cases[] = {
            {{}, k.plain}, {{shift}, k.shifted}, {{ctrl}, k.ctrl_code}, {{alt}, k.alt_code}};
        for (const auto& [mods, scan] : cases) {
            for (int32_t m : mods)
                key_down(m);
            key_down(k.code);
            key_up(k.code);
            for (int32_t m : mods)
                key_up(m);
            EXPECT_EQ(next_entry(), (entry_t{0, scan}));
        }
    }
}

TEST_F(keyboard_intake_test, table_has_528_rows_and_characters_without_keys_keep_scan_0) {
    const auto& t = key_table();
    ASSERT_EQ(t.size(), 528u);
    for (int c : {1, 7, 10, 12, 14, 26, 28, 31, 127, 128, 255}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(t[c].scan_code, 0);
    }
    for (const auto& row : t) {
        EXPECT_EQ(row.unused_7, 0);
        EXPECT_EQ(row.unused_8, 0);
    }
    // A keypad row: Num Lock on gives the digit, with Shift the cursor key.
    EXPECT_EQ(t[key_table_keypad + 7].num_lock, '7');
    EXPECT_EQ(t[key_table_keypad + 7].num_lock_shift, 71 << 8);
}

TEST_F(keyboard_intake_test, alt_enter_advances_the_full_screen_cycle_and_stores_nothing) {
    window_state_reset();
    key_down(alt);
    key_down(13);
    EXPECT_EQ(window_state.fullscreen_request.load(), 1);
    EXPECT_EQ(window_state.smooth_fullscreen.load(), 0);
    key_up(13);
    key_down(13);
    EXPECT_EQ(window_state.fullscreen_request.load(), 1);
    EXPECT_EQ(window_state.smooth_fullscreen.load(), 1);
    EXPECT_FALSE(next_entry());
    key_up(alt);
    key_down(13);
    EXPECT_EQ(window_state.smooth_fullscreen.load(), 1);
    EXPECT_EQ(next_entry(), (entry_t{13, 28}));
}

TEST_F(keyboard_intake_test, insert_toggles_on_a_fresh_unmodified_press_only) {
    key_down(key_code::insert);
    EXPECT_TRUE(key_is_held(key_code::insert_state));
    key_down(key_code::insert); // auto-repeat: still held
    EXPECT_TRUE(key_is_held(key_code::insert_state));
    key_up(key_code::insert);
    key_down(shift);
    key_down(key_code::insert);
    key_up(key_code::insert);
    key_up(shift);
    EXPECT_TRUE(key_is_held(key_code::insert_state));
    key_down(key_code::insert);
    EXPECT_FALSE(key_is_held(key_code::insert_state));
    // Every press still reaches the ring.
    int presses = 0;
    while (next_entry())
        ++presses;
    EXPECT_EQ(presses, 4);
}

TEST_F(keyboard_intake_test, scroll_lock_toggles_its_state_and_ctrl_scroll_lock_breaks) {
    key_down(key_code::scroll_lock);
    EXPECT_TRUE(key_is_held(key_code::scroll_lock_state));
    key_up(key_code::scroll_lock);
    key_down(key_code::scroll_lock);
    key_up(key_code::scroll_lock);
    EXPECT_FALSE(key_is_held(key_code::scroll_lock_state));
    EXPECT_EQ(host_state.exit_requested.load(), 0);
    key_down(ctrl);
    key_down(key_code::scroll_lock);
    EXPECT_EQ(host_state.exit_requested.load(), 1);
    EXPECT_FALSE(key_is_held(key_code::scroll_lock_state));
    EXPECT_FALSE(next_entry());
}

TEST_F(keyboard_intake_test, break_requests_the_exit_and_stores_nothing) {
    key_down(key_code::break_key);
    EXPECT_EQ(host_state.exit_requested.load(), 1);
    EXPECT_FALSE(next_entry());
}

TEST_F(keyboard_intake_test, pause_suspends_until_the_next_key_which_reaches_nobody) {
    key_down(key_code::pause);
    EXPECT_EQ(host_state.suspended.load() & 1, 1);
    EXPECT_EQ(host_state.event_pending.load(), 1);
    key_up(key_code::pause);
    key_down('x');
    EXPECT_EQ(host_state.suspended.load() & 1, 0);
    key_up('x');
    key_down('y');
    EXPECT_EQ(next_entry(), (entry_t{'y', 21}));
    EXPECT_FALSE(next_entry());
}

TEST_F(keyboard_intake_test, ctrl_num_lock_pauses_like_pause) {
    key_down(ctrl);
    key_down(key_code::num_lock);
    EXPECT_EQ(host_state.suspended.load() & 1, 1);
}

TEST_F(keyboard_intake_test, a_full_ring_drops_the_sixteenth_key) {
    for (int i = 0; i < 16; ++i)
        key_down('a' + i);
    int stored = 0;
    while (next_entry())
        ++stored;
    EXPECT_EQ(stored, 15);
}

TEST_F(keyboard_intake_test, held_keys_hold_no_duplicates_and_releases_remove) {
    key_down(shift);
    key_down(shift);
    key_down(ctrl);
    EXPECT_EQ(held_keys_snapshot(), (std::vector<int32_t>{shift, ctrl}));
    EXPECT_TRUE(shift_held());
    key_up(shift);
    EXPECT_FALSE(shift_held());
    EXPECT_EQ(held_keys_snapshot(), (std::vector<int32_t>{ctrl}));
    key_down(0);
    EXPECT_TRUE(key_is_held(key_code::nul));
    key_up(0);
    EXPECT_FALSE(key_is_held(key_code::nul));
}

TEST_F(keyboard_intake_test, lock_polling_reads_the_platform_states) {
    set_lock_key_reader([] { return lock_key_states{false, true, true}; });
    poll_lock_keys();
    set_lock_key_reader(nullptr);
    EXPECT_EQ(held_keys_snapshot(),
              (std::vector<int32_t>{key_code::num_lock, key_code::scroll_lock_state}));
    poll_lock_keys();
    EXPECT_TRUE(held_keys_snapshot().empty());
}

TEST_F(keyboard_intake_test, lock_polling_reports_only_changes) {
    update_lock_states(true, false, true);
    EXPECT_TRUE(key_is_held(key_code::caps_lock));
    EXPECT_FALSE(key_is_held(key_code::num_lock));
    EXPECT_TRUE(key_is_held(key_code::scroll_lock_state));
    update_lock_states(false, true, false);
    EXPECT_EQ(held_keys_snapshot(), (std::vector<int32_t>{key_code::num_lock}));
    EXPECT_FALSE(next_entry());
}

TEST(key_sources, character_callback_ctrl_adjustments) {
    struct row {
        unsigned char key;
        bool ctrl, shift;
        int32_t code;
    };
    const row rows[] = {
        {'a', false, false, 'a'},
        {1, true, false, 'a'},
        {1, true, true, 'A'},
        {26, true, false, 'z'},
        {26, true, true, 'Z'},
        {10, true, false, 13},
        {10, false, false, 10},
        {13, true, false, 'm'},
        {27, true, false, 27},
        {127, false, false, key_code::del},
        {127, true, false, key_code::del},
        {0, true, false, 0},
        {200, true, true, 200},
        {9, false, false, 9},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.key));
        EXPECT_EQ(character_key_code(r.key, r.ctrl, r.shift), r.code);
    }
}

TEST(key_sources, ctrl_letter_from_the_callback_reaches_the_ring_as_ctrl_code) {
    keyboard_startup();
    key_down(key_code::left_ctrl);
    key_down(character_key_code(1, true, false));
    auto e = system_key_ring().pop();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->character, 1);
}

TEST(key_sources, special_callback_mapping) {
    const std::pair<int, int32_t> rows[] = {
        {1, 0x3B00},   {5, 0x3F00},   {10, 0x4400},  {11, 0x8500},  {12, 0x8600},  {100, 0x4B00},
        {101, 0x4800}, {102, 0x4D00}, {103, 0x5000}, {104, 0x4900}, {105, 0x5100}, {106, 0x4700},
        {107, 0x4F00}, {108, 0x5200}, {112, 100304}, {113, 100303}, {114, 100306}, {115, 100305},
        {116, 100308}, {117, 100307}, {109, 0},      {111, 0},      {0, 0},        {13, 0},
    };
    for (const auto& [key, code] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(special_key_code(key), code);
    }
}

} // namespace
