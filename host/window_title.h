// The window's caption. The program thread stores a title at any time; the window thread reads
// it once when it creates the window. One lock spans both, so a title is either stored before the
// window takes its caption or applied to the window that exists: none is lost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/rt_string.h"

namespace tervala {

// Stores text (up to a zero byte in it) as window_title and, once the window exists, shows it as
// the caption at once. With an error pending it does nothing and returns the pending number;
// otherwise 0.
int32_t set_window_title(const rt_string* text);
int32_t set_window_title(std::string_view text);

// The stored title, if any.
std::optional<std::string> window_title();

// Called on the window thread: create(title) makes the window with the stored title or
// "Untitled"; window_created becomes 1 before another title can be stored.
void create_window_titled(void (*create)(const char* title));

// How a title reaches an existing window (freeglut's caption call); set by start-up.
void set_window_title_applier(void (*apply)(const char* title));

} // namespace tervala
