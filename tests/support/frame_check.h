// Helpers for tests of the presentation: the newest finished frame, captured "Alert" boxes and
// the reference pixels of a cell drawn straight from the glyph table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/frame_slots.h"

namespace tervala::test {

// While it lives, message boxes are recorded as "caption: text" and answered OK instead of shown.
// One at a time: the message-box seam is process-wide.
class alert_capture {
  public:
    alert_capture();
    ~alert_capture();
    alert_capture(const alert_capture&) = delete;
    alert_capture& operator=(const alert_capture&) = delete;

    std::vector<std::string> alerts;
};

// The ready or shown slot with the highest order; null when there is none.
const frame_slot* newest_frame(const frame_slots& frames);

// Pixel (x, y) of the 8 x 16 cell (row, col), both 1-based, of a frame.
uint32_t cell_pixel(const frame_slot& frame, int row, int col, int x, int y);

// The colour of pixel (x, y) of code drawn with attribute's colours.
uint32_t reference_pixel(uint8_t code, uint8_t attribute, int x, int y);

// Whether the cell (row, col) of the frame is code in attribute's colours, pixel for pixel; with
// cursor, pixel row cursor_pixel_row is the foreground instead.
bool cell_matches(const frame_slot& frame, int row, int col, uint8_t code, uint8_t attribute,
                  bool cursor = false);

} // namespace tervala::test
