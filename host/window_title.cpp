/*
 * Keeps the title as a malloc'd, zero-terminated copy under one mutex shared by the program thread
 * and the window thread. create_window_titled reads it and marks the window created under that
 * lock; set_window_title applies a new title only after the mark, so each title reaches either the
 * creation or the existing window.
 */
#include "host/window_title.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "host/host_state.h"
#include "services/runtime_error.h"

namespace tervala {
namespace {

struct free_deleter {
    // Frees what malloc gave, matching the allocation in set_window_title.
    void operator()(char* p) const { std::free(p); }
};

std::mutex title_mutex;
std::unique_ptr<char, free_deleter> stored_title; // zero-terminated
std::atomic<void (*)(const char*)> title_applier{nullptr};

} // namespace

int32_t set_window_title(std::string_view text) {
    if (error_state.pending_error != 0) return error_state.pending_error;
    // One byte more than the text for the terminator; on allocation failure error 7 is raised and
    // its number returned.
    std::unique_ptr<char, free_deleter> copy(static_cast<char*>(std::malloc(text.size() + 1)));
    if (!copy) {
        raise_error(7);
        return error_state.pending_error;
    }
    std::memcpy(copy.get(), text.data(), text.size());
    copy.get()[text.size()] = '\0';
    std::lock_guard lock(title_mutex);
    stored_title = std::move(copy);
    // Without an installed applier the title is only stored.
    if (host_state.window_created.load() == 1)
        if (const auto apply = title_applier.load()) apply(stored_title.get());
    return 0;
}

int32_t set_window_title(const rt_string* text) {
    if (error_state.pending_error != 0) return error_state.pending_error;
    // A null string stores an empty title.
    return set_window_title(text ? string_view_of(text) : std::string_view());
}

std::optional<std::string> window_title() {
    std::lock_guard lock(title_mutex);
    if (!stored_title) return std::nullopt;
    return std::string(stored_title.get());
}

void create_window_titled(void (*create)(const char* title)) {
    std::lock_guard lock(title_mutex);
    create(stored_title ? stored_title.get() : "Untitled");
    host_state.window_created.store(1);
}

void set_window_title_applier(void (*apply)(const char* title)) {
    title_applier.store(apply);
}

} // namespace tervala
