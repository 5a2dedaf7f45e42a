/*
 * Tests the window title store. Titles set before the window exists are only kept, and the newest
 * of them becomes the caption the window is created with; later titles go at once to the applier
 * installed in SetUp. With an error pending, set_window_title returns that error's number and
 * leaves the stored title unchanged.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "host/host_state.h"
#include "host/window_title.h"
#include "services/runtime_error.h"

using namespace tervala;

namespace {

std::vector<std::string> captions; // what the window was created with or given, in order

void create(const char* title) {
    captions.push_back(std::string("create:") + title);
}
void apply(const char* title) {
    captions.push_back(std::string("apply:") + title);
}

struct window_title_test : ::testing::Test {
    // Each test starts before the window exists, with no error pending and an empty log. The stub
    // apply is installed as the applier, so titles applied after creation are logged with an
    // "apply:" prefix.
    void SetUp() override {
        captions.clear();
        error_state = {};
        host_state.window_created = 0;
        set_window_title_applier(&apply);
    }
};

TEST_F(window_title_test, without_a_stored_title_the_window_is_untitled) {
    ASSERT_FALSE(window_title().has_value());
    create_window_titled(&create);
    EXPECT_EQ(captions, std::vector<std::string>{"create:Untitled"});
    EXPECT_EQ(host_state.window_created.load(), 1);
}

TEST_F(window_title_test,
       the_latest_title_before_the_window_is_its_caption_and_later_ones_apply_at_once) {
    EXPECT_EQ(set_window_title("First"), 0);
    EXPECT_EQ(set_window_title("G/T calculator"), 0);
    EXPECT_TRUE(captions.empty());
    create_window_titled(&create);
    EXPECT_EQ(set_window_title("table.txt"), 0);
    EXPECT_EQ(captions, (std::vector<std::string>{"create:G/T calculator", "apply:table.txt"}));
    EXPECT_EQ(window_title(), "table.txt");
}

TEST_F(window_title_test, with_an_error_pending_nothing_changes_and_the_number_is_returned) {
    set_window_title("Kept");
    raise_error(53);
    EXPECT_EQ(set_window_title("Lost"), 53);
    EXPECT_EQ(window_title(), "Kept");
}

} // namespace
