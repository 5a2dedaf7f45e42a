// The triangle-wave tone: the beep's samples and length, short and odd tones, and the volume.
#include <gtest/gtest.h>

#include <algorithm>

#include "services/tone.h"

using namespace tervala;

namespace {

int16_t left(const tone_buffer& t, int32_t frame) {
    return t.frames[2 * static_cast<size_t>(frame)];
}
int16_t right(const tone_buffer& t, int32_t frame) {
    return t.frames[2 * static_cast<size_t>(frame) + 1];
}

TEST(make_tone, beep_tone_is_cut_before_its_last_upward_zero_crossing) {
    const tone_buffer t = make_tone(783.99, 0.2, 1.0);
    ASSERT_EQ(t.tone_bytes, 4 * 8'776);
    EXPECT_EQ(left(t, 0), 0);
    EXPECT_EQ(left(t, 1), 2'330);
    EXPECT_EQ(left(t, 2), 4'660);
    // The buffer holds all 8,820 frames; the kept length stops where the last rise begins.
    EXPECT_LE(left(t, 8'775), 0);
    EXPECT_GT(left(t, 8'776), 0);
    int16_t peak = 0, trough = 0;
    for (int32_t i = 0; i < 8'820; ++i) {
        ASSERT_EQ(left(t, i), right(t, i)) << "frame " << i;
        peak = std::max(peak, left(t, i));
        trough = std::min(trough, left(t, i));
    }
    EXPECT_EQ(left(t, 14), 32'620); // 14 steps of 0.0711102 climb to just below full scale
    EXPECT_EQ(peak, 32'620);
    EXPECT_LT(trough, -32'600);
}

TEST(make_tone, lengths_of_short_and_odd_tones) {
    struct row {
        double frequency, duration, volume;
        int32_t frames;
    };
    const row rows[] = {
        {783.99, 1e-5, 1.0, 1},   // total 0.441: still one frame
        {783.99, 0.0, 1.0, 1},    // no total at all
        {783.99, -1.0, 1.0, 1},   // a negative length gives no more than the shortest tone
        {1'000.0, 0.001, 1.0, 1}, // its only rise is the first frame's: cut to that frame
        {0.0, 0.01, 1.0, 441},    // no frequency: flat silence, never a rise
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.duration);
        const tone_buffer t = make_tone(r.frequency, r.duration, r.volume);
        EXPECT_EQ(t.tone_bytes, 4 * r.frames);
        EXPECT_EQ(left(t, 0), 0);
    }
}

TEST(make_tone, volume_scales_the_amplitude) {
    const tone_buffer t = make_tone(783.99, 0.2, 0.5);
    EXPECT_EQ(left(t, 1), 1'165); // trunc(0.0711102 x 16,383.5)
    EXPECT_EQ(t.tone_bytes, 4 * 8'776);
}

} // namespace
