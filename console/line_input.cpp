// Line entry: the line editor driven by the key ring and drawn on the text page.
#include "console/line_input.h"

#include <memory>
#include <new>

#include "console/entry_rules.h"
#include "console/line_editor.h"
#include "core/host_state.h"
#include "core/runtime_error.h"

namespace tervala {

namespace {

// Stores the last item of a valid line into its variable; false when the line is invalid.
bool check_line(std::span<const input_variable> variables, std::string_view line) {
    const auto item = split_entry_line(line, static_cast<int32_t>(variables.size()));
    if (!item) return false;
    const input_variable& v = variables[static_cast<std::size_t>(item->number - 1)];
    if (std::string* const* text = std::get_if<std::string*>(&v)) {
        **text = item->text;
        return true;
    }
    const auto value = parse_single_item(item->text);
    if (!value) return false;
    *std::get<float*>(v) = *value;
    return true;
}

// Before entry: strings empty, numbers zero.
void clear_variables(std::span<const input_variable> variables) {
    for (const input_variable& v : variables) {
        if (std::string* const* text = std::get_if<std::string*>(&v))
            (*text)->clear();
        else
            *std::get<float*>(v) = 0;
    }
}

// Where the entry started, and the page as it was then.
struct entry_start {
    int row, col;
    bool pending_wrap;
    bool cursor_visible;
    std::unique_ptr<text_page> saved;
    std::unique_ptr<text_page> scratch;
};

// Shows the line again: replayed on the scratch page from the start, whose cells and cursor then
// become the real page's.
void redraw(text_page& page, entry_start& start, const std::string& line) {
    text_page& scratch = *start.scratch;
    scratch.copy_from(*start.saved);
    scratch.place_cursor(start.row, start.col, start.pending_wrap);
    for (char c : line)
        scratch.print_text(std::string_view(&c, 1), false);
    page.show_from(scratch);
}

// The next typed character, or none when a stop was requested while waiting. Extended keys are
// dropped.
std::optional<uint8_t> next_key(keyboard& keys) {
    for (;;) {
        std::optional<key_entry> entry = keys.read_key();
        if (host_state.stop_now.load()) return std::nullopt;
        if (entry && (entry->character != 0 || entry->scan == 0)) return entry->character;
        if (!entry) keys.wait_for_key(key_wait_limit);
    }
}

} // namespace

void input_line(console& con, std::span<const input_variable> variables, bool newline) {
    if (error_pending()) return;
    text_page& page = con.page;
    entry_start start{page.cursor_row(),     page.cursor_col(), page.wrap_pending(),
                      page.cursor_visible(), nullptr,           nullptr};
    start.saved.reset(new (std::nothrow) text_page);
    if (!start.saved) critical_error(error_code::entry_page_copy_failed);
    start.scratch.reset(new (std::nothrow) text_page);
    if (!start.scratch) critical_error(error_code::entry_scratch_copy_failed);
    start.saved->copy_from(page);
    page.show_cursor(true);
    clear_variables(variables);

    line_editor editor([variables](std::string_view line) { return check_line(variables, line); });
    line_edit edit = editor.start();
    for (;;) {
        if (edit.bell) page.print_text("\a", false);
        if (edit.echo) {
            const char echoed = static_cast<char>(edit.echoed);
            page.print_text(std::string_view(&echoed, 1), false);
        }
        if (edit.redraw) redraw(page, start, editor.line());
        if (edit.done) {
            if (newline) page.print_text({}, true);
            page.show_cursor(start.cursor_visible);
            return;
        }
        std::optional<uint8_t> key = editor.owed_key();
        if (!key) key = next_key(con.keys);
        if (!key) return;
        edit = editor.take(*key);
    }
}

} // namespace tervala
