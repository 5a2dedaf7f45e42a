// The text console the program logic works on: the text page, the keyboard, the frames made
// from the page and the window state they are shown with. One instance, made at start-up and
// passed to whatever needs it; the members refer to one another, so it stays where it was made.
#pragma once

#include "console/frame_builder.h"
#include "console/frame_slots.h"
#include "console/keyboard.h"
#include "console/text_page.h"
#include "console/window_state.h"

namespace tervala {

struct console {
    text_page page;                      // written by the program thread
    window_state window;                 // the window thread's
    keyboard keys{window};               // fed by the window and display threads
    frame_slots frames;                  // display thread to window thread
    frame_builder builder{page, frames}; // the display thread's
};

} // namespace tervala
