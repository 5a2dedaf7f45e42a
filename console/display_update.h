// Turns the display page into pixel frames on the display thread: only the cells that changed
// since the last frame are redrawn, over a copy of the newest earlier frame. Frames go to the
// window thread through screen_frames.
#pragma once

#include <atomic>
#include <cstdint>

#include "console/frame_slots.h"

namespace tervala {

extern frame_slots screen_frames;
extern std::atomic<int32_t> blink_counter;         // bit 3 is the blink and cursor phase
extern std::atomic<uint64_t> last_completed_order; // written by display_update

// Frees the frame slots and forgets the last frame; the next frame draws every cell.
void presentation_startup();

// Renders display_page into a new frame when anything visible changed. Display thread.
void display_update();

// Advances blink_counter; the display loop calls it after every display_update.
void blink_tick();

// The pixel rows (bit y set for row y) that the cursor covers in a cell h rows high, for the
// cursor shape (start, stop).
uint32_t cursor_row_mask(int start, int stop, int h);

} // namespace tervala
