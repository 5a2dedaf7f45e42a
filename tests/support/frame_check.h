// Helpers for tests of the presentation: the newest finished frame, captured "Alert" boxes and
// the reference pixels of a cell drawn straight from the glyph table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/frame_slots.h"

namespace tervala::test {

// Fresh start-up screen, frame slots and display state; "Alert" boxes go to captured_alerts().
void reset_presentation();
std::vector<std::string>& captured_alerts();

// The ready or shown slot with the highest order; null when there is none.
const frame_slot* newest_frame();

// One display-loop pass that builds a frame: display_update, then the blink tick.
void display_pass();

// Pixel (x, y) of the 8 x 16 cell (row, col), both 1-based, of a frame.
uint32_t cell_pixel(const frame_slot& frame, int row, int col, int x, int y);

// The colour of pixel (x, y) of code drawn in the start-up palette with attribute's colours.
uint32_t reference_pixel(uint8_t code, uint8_t attribute, int x, int y);

} // namespace tervala::test
