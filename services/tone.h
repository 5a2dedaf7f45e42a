// Tones: a triangle wave generated on the program thread and appended to the tone stream.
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

// Appends the tone to the tone stream, creating the stream at the first tone. A tone after a
// completed tail (or on a new stream) is preceded by silence up to one whole block.
void queue_tone(tone_buffer tone);

} // namespace tervala
