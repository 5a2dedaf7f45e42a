// Helpers for tests of the presentation: frames, reference pixels and captured alerts.
#include "frame_check.h"

#include <cstddef>

#include "console/frame_builder.h"
#include "console/glyphs.h"
#include "platform/message_box.h"

namespace tervala::test {

namespace {

// The presenter is a plain function, so it finds the live capture through this pointer, set by the
// constructor and cleared by the destructor.
alert_capture* active_capture = nullptr;

// Every box is answered OK whatever its style, so the code under test goes on as if the user had
// clicked it.
int32_t capture_box(std::string_view text, std::string_view caption, box_style) {
    active_capture->alerts.push_back(std::string(caption) + ": " + std::string(text));
    return button_ok;
}

} // namespace

alert_capture::alert_capture() {
    active_capture = this;
    set_message_box_presenter(&capture_box);
}

alert_capture::~alert_capture() {
    // The presenter is removed before the pointer is cleared, so capture_box does not run with no
    // capture to write to.
    set_message_box_presenter(nullptr);
    active_capture = nullptr;
}

const frame_slot* newest_frame(const frame_slots& frames) {
    // A negative slot index from newest_finished means no finished frame, and it becomes null.
    const int s = frames.newest_finished(-1);
    return s < 0 ? nullptr : &frames[s];
}

uint32_t cell_pixel(const frame_slot& frame, int row, int col, int x, int y) {
    // Pixels are row-major, frame.width to a row. With 8 x 16 cells, cell (2, 3) has its pixel (0,
    // 0) at y 16, x 16.
    return frame.pixels[static_cast<std::size_t>((row - 1) * glyph_height + y) *
                            static_cast<std::size_t>(frame.width) +
                        static_cast<std::size_t>((col - 1) * glyph_width + x)];
}

uint32_t reference_pixel(uint8_t code, uint8_t attribute, int x, int y) {
    // Bit 7 of a glyph row is the leftmost pixel: shifting left by x brings bit 7 - x to that
    // place.
    const bool on = (glyph_row(code, y) << x) & 0x80;
    // The foreground takes the attribute's low four bits; the background takes bits 4 to 6 only,
    // so bit 7 plays no part in the colour.
    return standard_colors[on ? attribute & 15 : (attribute >> 4) & 7];
}

bool cell_matches(const frame_slot& frame, int row, int col, uint8_t code, uint8_t attribute,
                  bool cursor) {
    for (int y = 0; y < glyph_height; ++y)
        for (int x = 0; x < glyph_width; ++x) {
            // With cursor set, the whole of pixel row cursor_pixel_row must be the foreground
            // colour, whatever the glyph has there.
            const uint32_t expected = cursor && y == cursor_pixel_row
                                          ? standard_colors[attribute & 15]
                                          : reference_pixel(code, attribute, x, y);
            if (cell_pixel(frame, row, col, x, y) != expected) return false;
        }
    return true;
}

} // namespace tervala::test
