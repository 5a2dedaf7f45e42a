// The triangle-wave tone.
#include "services/tone.h"

#include <cmath>
#include <limits>

#include "platform/audio_output.h"

namespace tervala {

namespace {

constexpr double sample_peak = 32'767; // the largest 16-bit sample

} // namespace

tone_buffer make_tone(double frequency, double duration, double volume) {
    const double total = audio_sample_rate * duration;
    // The cap keeps tone_bytes, four per frame, within int32_t: at most 536,870,911 frames.
    constexpr double max_frames = std::numeric_limits<int32_t>::max() / 4;
    // A negative or absurd duration gets one frame or the longest tone a length can describe.
    const int32_t n =
        !(total >= 1) ? 1 : static_cast<int32_t>(std::min(std::trunc(total), max_frames));

    tone_buffer tone;
    tone.tone_bytes = 4 * n;
    tone.frames = std::make_unique<int16_t[]>(2 * static_cast<size_t>(n));

    const double amplitude = volume * sample_peak;
    // This reduces to 4 x frequency / audio_sample_rate, since the wave covers four units per
    // period (0 to 1, down to -1, back to 0). At 783.99 Hz and 44,100 frames per second, the step
    // is about 0.0711, which gives about 56 frames per period.
    const double step = total != 0 ? frequency * 4 * duration / total : 0;
    double value = 0;
    bool rising = true;
    int16_t previous = 1;
    int32_t last_rise = 0;
    for (int32_t i = 0; i < n; ++i) {
        const auto s = static_cast<int16_t>(std::trunc(value * amplitude));
        tone.frames[2 * static_cast<size_t>(i)] = s;
        tone.frames[2 * static_cast<size_t>(i) + 1] = s;
        // This remembers the latest frame where the samples turn positive.
        if (s > 0 && previous <= 0) last_rise = i;
        previous = s;
        if (rising) {
            value += step;
            if (value >= 1) {
                // An overshoot is reflected back below the peak: 1.05 becomes 0.95, so the wave
                // never passes 1.
                value = 2 - value;
                rising = false;
            }
        } else {
            value -= step;
            if (value <= -1) {
                value = -2 - value;
                rising = true;
            }
        }
    }
    // Only tone_bytes shrinks; frames keeps all n frames. With no crossing after frame 0 (a
    // one-frame tone, say), the whole length stays.
    if (last_rise != 0) tone.tone_bytes = 4 * last_rise;
    return tone;
}

} // namespace tervala
