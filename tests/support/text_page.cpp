#include "text_page.h"

#include "host/host_state.h"
#include "services/runtime_error.h"

namespace tervala::test {

void reset_text_screen() {
    error_state = error_state_t{};
    host_state.event_pending.store(0);
    screen_startup();
}

std::string page_row_text(int row) {
    const screen_image& page = screen_pages[0];
    std::string text;
    for (int col = 1; col <= page.width; ++col)
        text.push_back(static_cast<char>(page_char(row, col)));
    return text;
}

std::string page_row_trimmed(int row) {
    std::string text = page_row_text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

uint8_t page_char(int row, int col) {
    const screen_image& page = screen_pages[0];
    return cell_load(page.cells + cell_offset(page, row, col));
}

uint8_t page_attribute(int row, int col) {
    const screen_image& page = screen_pages[0];
    return cell_load(page.cells + cell_offset(page, row, col) + 1);
}

} // namespace tervala::test
