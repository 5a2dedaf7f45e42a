// What the runtime offers the program logic, and the logic it runs.
#pragma once

#include <memory>

#include "console/console.h"
#include "host/window_caption.h"
#include "platform/audio_output.h"
#include "platform/clock.h"
#include "services/sequential_file.h"
#include "services/tone_stream.h"

namespace tervala {

// The runtime's parts. One instance lives for the whole process (the exit sequence ends it
// without destroying anything), made before the threads start.
struct runtime {
    console con;                         // the text page, keys and frames
    sequential_file file;                // the program's input file
    tone_stream tones{&clock_ms};        // filled by the program, played by the display thread
    std::unique_ptr<audio_output> audio; // the sound device; the display thread's
    window_caption caption;              // from the program thread to the window thread
};

// A program the runtime runs on its program thread.
class program_logic {
  public:
    virtual ~program_logic() = default;
    // The main routine, entered again for each runtime error handed to the logic's handler
    // (handler_entry_test tells which). It ends the program through end_program or
    // exit_program, or parks; should it return, the program thread parks and the window stays.
    virtual void main(runtime& rt) = 0;
};

} // namespace tervala
