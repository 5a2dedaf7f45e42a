#include "frame_check.h"

#include "console/display_update.h"
#include "console/glyphs.h"
#include "console/screen_image.h"
#include "platform/message_box.h"
#include "text_page.h"

namespace tervala::test {

std::vector<std::string>& captured_alerts() {
    static std::vector<std::string> alerts;
    return alerts;
}

namespace {
int32_t capture_box(std::string_view text, std::string_view caption, box_style) {
    captured_alerts().push_back(std::string(caption) + ": " + std::string(text));
    return button_ok;
}
} // namespace

void reset_presentation() {
    reset_text_screen();
    presentation_startup();
    captured_alerts().clear();
    set_message_box_presenter(&capture_box);
}

const frame_slot* newest_frame() {
    const int s = screen_frames.newest_finished(-1);
    return s < 0 ? nullptr : &screen_frames[s];
}

void display_pass() {
    display_update();
    blink_tick();
}

uint32_t cell_pixel(const frame_slot& frame, int row, int col, int x, int y) {
    return frame.pixels[static_cast<std::size_t>((row - 1) * 16 + y) * frame.width +
                        static_cast<std::size_t>((col - 1) * 8 + x)];
}

uint32_t reference_pixel(uint8_t code, uint8_t attribute, int x, int y) {
    const bool on = (glyph_rows_8x16[code * 16 + y] << x) & 0x80;
    return standard_colors[on ? attribute & 15 : (attribute >> 4) & 7];
}

} // namespace tervala::test
