// The scripted message box: records every box shown and answers from the test's list.
#include "message_box_script.h"

#include <deque>
#include <mutex>

#include "host_harness.h"

namespace tervala::test {
namespace {

// The script's state is process-wide because the presenter is installed as a plain function
// pointer. The mutex guards it because a box may be shown on another thread while the test reads
// shown().
std::mutex script_mutex;
std::deque<int32_t> script_answers;
int32_t script_fallback = button_ok;
std::vector<shown_box> script_shown;

int32_t scripted_box(std::string_view text, std::string_view caption, box_style style) {
    std::lock_guard lock(script_mutex);
    script_shown.push_back({std::string(text), std::string(caption), style});
    // Once the list runs out, every further box gets the fallback. For example, with answers {a},
    // the first box returns a and any later box returns the fallback.
    if (script_answers.empty()) return script_fallback;
    const int32_t answer = script_answers.front();
    script_answers.pop_front();
    return answer;
}

} // namespace

// The lists are reset under the lock before the presenter is installed, so the first box this
// script sees already uses the new answers.
message_box_script::message_box_script(std::initializer_list<int32_t> answers, int32_t fallback) {
    {
        std::lock_guard lock(script_mutex);
        script_answers.assign(answers.begin(), answers.end());
        script_fallback = fallback;
        script_shown.clear();
    }
    set_message_box_presenter(&scripted_box);
}

message_box_script::~message_box_script() {
    set_message_box_presenter(nullptr);
}

std::vector<shown_box> message_box_script::shown() const {
    std::lock_guard lock(script_mutex);
    return script_shown;
}

bool message_box_script::wait_for_boxes(std::size_t count,
                                        std::chrono::milliseconds timeout) const {
    // Each poll goes through shown(), which copies the whole list under the lock.
    return wait_until([&] { return shown().size() >= count; }, timeout);
}

} // namespace tervala::test
