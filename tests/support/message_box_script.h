// A scripted responder in place of the real message box: records every box shown and answers
// from a list of buttons given by the test.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace tervala::test {

struct shown_box {
    std::string text;
    std::string caption;
    box_style style;
};

class message_box_script {
  public:
    // Installs the responder; answers are given in order, then fallback for any further box.
    explicit message_box_script(std::initializer_list<int32_t> answers = {},
                                int32_t fallback = button_ok);
    // Restores the default presenter.
    ~message_box_script();
    message_box_script(const message_box_script&) = delete;
    message_box_script& operator=(const message_box_script&) = delete;

    std::vector<shown_box> shown() const;
    // Waits until at least count boxes have been shown; false on timeout.
    bool wait_for_boxes(std::size_t count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
};

} // namespace tervala::test
