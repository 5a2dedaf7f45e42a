#include "services/tone.h"

#include <cmath>
#include <limits>

#include "services/sound_stream.h"

namespace tervala {

tone_buffer make_tone(double frequency, double duration, double volume) {
    const double total = sample_rate * duration;
    constexpr double max_frames = std::numeric_limits<int32_t>::max() / 4;
    // A negative or absurd duration gets one frame or the longest tone a length can describe.
    const int32_t n =
        !(total >= 1) ? 1 : static_cast<int32_t>(std::min(std::trunc(total), max_frames));

    tone_buffer tone;
    tone.tone_bytes = 4 * n;
    tone.frames = std::make_unique<int16_t[]>(2 * static_cast<size_t>(n));

    const double amplitude = volume * 32'767;
    const double step = total != 0 ? frequency * 4 * duration / total : 0;
    double value = 0;
    bool rising = true;
    int16_t previous = 1;
    int32_t last_rise = 0;
    for (int32_t i = 0; i < n; ++i) {
        const auto s = static_cast<int16_t>(std::trunc(value * amplitude));
        tone.frames[2 * static_cast<size_t>(i)] = s;
        tone.frames[2 * static_cast<size_t>(i) + 1] = s;
        if (s > 0 && previous <= 0) last_rise = i;
        previous = s;
        if (rising) {
            value += step;
            if (value >= 1) {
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
    if (last_rise != 0) tone.tone_bytes = 4 * last_rise;
    return tone;
}

void queue_tone(tone_buffer tone) {
    sound_housekeeping();
    if (tone_stream.load() == 0) {
        tone_stream.store(create_raw_stream(), std::memory_order_release);
        pad_next.store(1);
    }
    const sound_handle stream = tone_stream.load();
    if (pad_next.exchange(0) != 0) {
        for (int32_t pad = block_frames - tone.tone_bytes / 4; pad >= 1; --pad)
            stream_append(0, 0, stream, 2);
    }
    for (int32_t i = 0; i < tone.tone_bytes / 4; ++i) {
        const float left = static_cast<float>(tone.frames[2 * static_cast<size_t>(i)]) / 32'768.0f;
        const float right =
            static_cast<float>(tone.frames[2 * static_cast<size_t>(i) + 1]) / 32'768.0f;
        stream_append(left, right, stream, 3);
    }
    flush_pending.store(1);
}

} // namespace tervala
