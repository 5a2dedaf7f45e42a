// The caption handed from the program thread to the window thread.
#include "host/window_caption.h"

#include <algorithm>

#include "core/runtime_error.h"
#include "platform/window.h"

namespace tervala {

void window_caption::set(std::string_view text) {
    // A caption set while an error is pending is dropped, not kept for later.
    if (error_pending()) return;
    {
        std::lock_guard lock(mutex_);
        // Without a zero byte, find returns npos and min keeps the whole text; with a zero at
        // index 3, three bytes remain.
        caption_ = text.substr(0, std::min(text.find('\0'), text.size()));
        stored_ = true;
        changed_ = true;
    }
    // Woken after the unlock, so the window thread can take the lock at once.
    wake_window();
}

std::optional<std::string> window_caption::take() {
    std::lock_guard lock(mutex_);
    if (!changed_) return std::nullopt;
    changed_ = false;
    return caption_;
}

std::string window_caption::current() {
    std::lock_guard lock(mutex_);
    // Clearing changed_ keeps take from handing back the caption the window is being created with.
    changed_ = false;
    return stored_ ? caption_ : std::string("Untitled");
}

} // namespace tervala
