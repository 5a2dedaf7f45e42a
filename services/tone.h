// Tones: a triangle wave made on the program thread for the tone stream.
#pragma once

#include <cstdint>
#include <memory>

namespace tervala {

// Interleaved signed 16-bit stereo frames; tone_bytes is 4 per frame.
struct tone_buffer {
    std::unique_ptr<int16_t[]> frames;
    int32_t tone_bytes = 0;
};

// A triangle wave that climbs from -1 to 1 and back once per period, starting at 0 and rising.
// It is cut just before its last upward zero crossing, so it ends near silence; at least one
// frame is produced however short the duration.
tone_buffer make_tone(double frequency, double duration, double volume);

} // namespace tervala
