#include "console/line_input.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "console/keyboard.h"
#include "console/print_text.h"
#include "console/screen_image.h"
#include "host/host_state.h"
#include "platform/clock.h"
#include "services/runtime_error.h"
#include "text/rt_string.h"

namespace tervala {

input_variable input_variables[input_variable_limit + 1];

namespace {

constexpr std::size_t max_line_length = 255;

// A private copy of a page: its record and its own cells.
struct page_copy {
    screen_image image;
    std::unique_ptr<uint8_t[]> cells;
};

std::size_t cell_bytes(const screen_image& page) {
    return static_cast<std::size_t>(page.width) * page.height * 2;
}

void copy_cells(const screen_image& from, screen_image& to) {
    const std::size_t n = cell_bytes(from);
    for (std::size_t i = 0; i < n; ++i)
        cell_store(to.cells + i, cell_load(from.cells + i));
}

std::unique_ptr<page_copy> copy_page(const screen_image& page) {
    std::unique_ptr<page_copy> copy(new (std::nothrow) page_copy);
    if (!copy) return nullptr;
    copy->cells.reset(new (std::nothrow) uint8_t[cell_bytes(page)]);
    if (!copy->cells) return nullptr;
    screen_image& c = copy->image;
    c.in_use = page.in_use;
    c.is_text = page.is_text;
    c.is_console = page.is_console;
    c.width = page.width;
    c.height = page.height;
    c.bytes_per_cell = page.bytes_per_cell;
    c.bits_per_cell = page.bits_per_cell;
    c.color_mask = page.color_mask;
    c.mode = page.mode;
    c.foreground = page.foreground;
    c.background = page.background;
    c.draw_color = page.draw_color;
    c.font = page.font;
    c.top_row = page.top_row;
    c.bottom_row = page.bottom_row;
    c.cursor_col.store(page.cursor_col.load());
    c.cursor_row.store(page.cursor_row.load());
    c.cursor_visible.store(page.cursor_visible.load());
    c.cursor_start.store(page.cursor_start.load());
    c.cursor_stop.store(page.cursor_stop.load());
    c.cells = copy->cells.get();
    c.image_flags = image_owns_cells; // not a page of the screen: the copy shares no state
    c.palette = page.palette;
    c.transparent_color = page.transparent_color;
    c.alpha_disabled = page.alpha_disabled;
    c.pending_wrap.store(page.pending_wrap.load());
    c.print_mode = page.print_mode;
    copy_cells(page, c);
    return copy;
}

void assign_text(rt_string* variable, const std::string& text) {
    rt_string* t = string_new(static_cast<uint32_t>(text.size()), true);
    if (!text.empty()) std::memcpy(t->data, text.data(), text.size());
    string_assign(variable, t);
}

// Before entry: fixed-length strings become spaces, other strings empty, numbers zero.
void clear_variables(int32_t count) {
    for (int32_t i = 1; i <= count; ++i) {
        const input_variable& v = input_variables[i];
        if (v.type & entry_type::keep_variable) continue;
        if (v.type & entry_type::is_string) {
            auto* s = static_cast<rt_string*>(v.address);
            if (s->fixed_length) {
                if (s->length > 0) std::memset(s->data, ' ', static_cast<std::size_t>(s->length));
            } else {
                assign_text(s, {});
            }
        } else {
            std::memset(v.address, 0, number_size(v.type));
        }
    }
}

// Parses the line; when it is valid, checks and assigns its last item. False when the line or
// that item is invalid.
bool check_line(const std::string& line, int32_t count) {
    const auto item = split_entry_line(line, count);
    if (!item) return false;
    const input_variable& v = input_variables[item->number];
    const bool write = (v.type & entry_type::keep_variable) == 0;
    if (v.type & entry_type::is_string) {
        auto* s = static_cast<rt_string*>(v.address);
        if (s->fixed_length && item->text.size() > static_cast<std::size_t>(s->length))
            return false;
        if (write) assign_text(s, item->text);
        return true;
    }
    const auto bytes = parse_number_item(item->text, v.type);
    if (!bytes) return false;
    if (write) std::memcpy(v.address, bytes->bytes, number_size(v.type));
    return true;
}

// What input_line found at its start and restores or replays.
struct entry_start {
    screen_image* real_page;
    int16_t col, row;
    uint8_t pending_wrap;
    uint8_t cursor_visible;
};

// Redraws the accepted line from the saved page: replayed on the scratch page from the start
// position, then the scratch cells and cursor become the real page's.
void redraw(const entry_start& start, const page_copy& saved, page_copy& scratch,
            const std::string& accepted) {
    copy_cells(saved.image, scratch.image);
    write_page = &scratch.image;
    scratch.image.cursor_col.store(start.col);
    scratch.image.cursor_row.store(start.row);
    scratch.image.pending_wrap.store(start.pending_wrap);
    for (char c : accepted)
        print_bytes(std::string_view(&c, 1), false);
    write_page = start.real_page;
    copy_cells(scratch.image, *start.real_page);
    start.real_page->cursor_col.store(scratch.image.cursor_col.load());
    start.real_page->cursor_row.store(scratch.image.cursor_row.load());
}

// One character key, or none when a stop was requested while waiting.
std::optional<uint8_t> next_key(int32_t& pending_tabs) {
    for (;;) {
        std::optional<uint8_t> key;
        if (pending_tabs > 0) {
            --pending_tabs;
            key = ' ';
        } else {
            sleep_ms(10);
            rt_string* k = read_key();
            if (k->length == 1) key = k->data[0];
            string_free(k);
        }
        if (host_state.stop_now.load() != 0) return std::nullopt;
        if (key) return key;
    }
}

} // namespace

void input_line(int32_t count, bool newline) {
    if (pending_error() != 0) return;
    if (count < 1 || count > input_variable_limit) {
        raise_error(5);
        return;
    }
    const int32_t old_auto_display = host_state.auto_display.exchange(1);
    const std::unique_ptr<page_copy> saved = copy_page(*write_page);
    if (!saved) {
        raise_error(516);
        return;
    }
    const std::unique_ptr<page_copy> scratch = copy_page(*write_page);
    if (!scratch) {
        raise_error(517);
        return;
    }
    screen_image& page = *write_page;
    const entry_start start{&page, page.cursor_col.load(), page.cursor_row.load(),
                            page.pending_wrap.load(), page.cursor_visible.load()};
    page.cursor_visible.store(1);
    clear_variables(count);

    std::string accepted, candidate;
    int32_t pending_tabs = 0;
    enum class step { check, get_key, take_back } next = step::check;
    for (;;) {
        if (next == step::check) {
            if (check_line(accepted, count)) {
                candidate = accepted;
                next = step::get_key;
            } else {
                next = step::take_back;
            }
        }
        if (next == step::take_back) {
            if (!accepted.empty()) {
                accepted.pop_back();
                redraw(start, *saved, *scratch, accepted);
                next = step::check;
                continue;
            }
            next = step::get_key;
        }
        const std::optional<uint8_t> key = next_key(pending_tabs);
        if (!key) return;
        next = step::check;
        switch (*key) {
        case 7:
            print_bytes("\a", false);
            break;
        case 9:
            pending_tabs = 8 - static_cast<int32_t>(candidate.size() % 8);
            break;
        case 10:
        case 11:
        case 12:
        case 28:
        case 29:
        case 30:
        case 31:
            break;
        case 8:
            next = step::take_back;
            break;
        case 13:
            if (newline) print_bytes({}, true);
            page.cursor_visible.store(start.cursor_visible);
            if (old_auto_display == 0) {
                // One more frame shows the finished line before frames stop again.
                host_state.auto_display.store(-1);
                while (host_state.auto_display.load() != 0 && host_state.stop_now.load() == 0)
                    sleep_ms(1);
            }
            return;
        default:
            if (candidate.size() >= max_line_length) break;
            candidate.push_back(static_cast<char>(*key));
            print_bytes(std::string_view(&candidate.back(), 1), false);
            accepted = candidate;
            break;
        }
    }
}

} // namespace tervala
