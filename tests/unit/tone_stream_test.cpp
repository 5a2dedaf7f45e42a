// The tone stream between the program thread and the sound device: tones cut into blocks, the
// tail completed only after the stream has been idle, front padding, at most four blocks in
// flight, and tones queued while another thread updates.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "services/tone.h"
#include "services/tone_stream.h"
#include "support/fake_audio_output.h"

using namespace tervala;
using tervala::test::fake_audio_output;

namespace {

// The stream's clock, a plain function; each test's fixture sets it.
std::atomic<int64_t> fake_now{0};
int64_t fake_clock() {
    return fake_now.load();
}

using samples = std::vector<int16_t>;

struct tone_stream_test : ::testing::Test {
    tone_stream_test() { fake_now = 1'000; }

    tone_stream stream{&fake_clock};
    fake_audio_output device;
    fake_audio_output instant{true};

    // Lets the updates hand over every completed block, played at once.
    void drain() { drain_into(stream, instant); }

    static void drain_into(tone_stream& from, fake_audio_output& to) {
        for (std::size_t before = SIZE_MAX; before != to.block_count();) {
            before = to.block_count();
            from.update(to);
        }
    }
};

// A tone's frames as they reach the device: x 1/32,768 then x 32,767, truncated toward zero.
samples converted(const tone_buffer& t) {
    samples out(t.frames.get(), t.frames.get() + t.tone_bytes / 2);
    for (int16_t& s : out)
        s = static_cast<int16_t>(s > 0 ? s - 1 : s < 0 ? s + 1 : 0);
    return out;
}

samples silence(int32_t frames) {
    return samples(2 * static_cast<size_t>(frames), 0);
}

samples operator+(samples a, const samples& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

tone_buffer beep_tone() {
    return make_tone(783.99, 0.2, 1.0);
}

TEST_F(tone_stream_test, beep_tone_gives_two_blocks_and_a_tail_completed_after_idle) {
    // 8,776 frames: two whole blocks and 584 frames; a tone that long is not padded.
    stream.queue_tone(beep_tone());
    stream.update(device);
    auto blocks = device.blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].size(), 2u * block_frames);
    EXPECT_EQ(samples(blocks[0].begin(), blocks[0].begin() + 6),
              (samples{0, 0, 2'329, 2'329, 4'659, 4'659}));

    fake_now += flush_delay_ms; // not yet idle long enough
    stream.update(device);
    EXPECT_EQ(device.block_count(), 2u);

    fake_now += 1;
    stream.update(device);
    ASSERT_EQ(device.block_count(), 3u);
    EXPECT_EQ(device.samples(), converted(beep_tone()) + silence(3'512));

    // Completed once: later updates add nothing.
    fake_now += 1'000;
    stream.update(device);
    EXPECT_EQ(device.block_count(), 3u);
}

TEST_F(tone_stream_test, second_beep_is_never_padded_at_its_front) {
    for (bool tail_completed_between : {false, true}) {
        SCOPED_TRACE(tail_completed_between);
        tone_stream fresh(&fake_clock);
        fake_audio_output out(true);
        fresh.queue_tone(beep_tone());
        if (tail_completed_between) {
            fake_now += flush_delay_ms + 1;
            drain_into(fresh, out);
        }
        fresh.queue_tone(beep_tone());
        fake_now += flush_delay_ms + 1;
        drain_into(fresh, out);
        const samples tone = converted(beep_tone());
        const samples expected = tail_completed_between
                                     ? tone + silence(3'512) + tone + silence(3'512)
                                     : tone + tone + silence(5 * 4'096 - 2 * 8'776);
        EXPECT_EQ(out.samples(), expected);
    }
}

TEST_F(tone_stream_test, short_tone_is_padded_to_one_block_only_on_an_idle_stream) {
    const samples tone = converted(make_tone(783.99, 0.02, 1.0));
    const auto frames = static_cast<int32_t>(tone.size() / 2);
    ASSERT_LT(frames, block_frames);
    const samples front = silence(block_frames - frames);

    stream.queue_tone(make_tone(783.99, 0.02, 1.0)); // new stream: padded to a whole block
    drain();
    EXPECT_EQ(instant.block_count(), 1u);
    stream.queue_tone(make_tone(783.99, 0.02, 1.0)); // right after: not padded
    drain();
    EXPECT_EQ(instant.block_count(), 1u);
    fake_now += flush_delay_ms + 1;
    drain();
    EXPECT_EQ(instant.block_count(), 2u);
    stream.queue_tone(make_tone(783.99, 0.02, 1.0)); // after a completed tail: padded again
    drain();

    EXPECT_EQ(instant.samples(), front + tone + tone + front + front + tone);
}

TEST_F(tone_stream_test, at_most_four_blocks_in_flight) {
    // Six whole blocks and a partial one.
    const tone_buffer tone = make_tone(783.99, 0.6, 1.0);
    ASSERT_GT(tone.tone_bytes, 6 * block_bytes);
    ASSERT_LT(tone.tone_bytes, 7 * block_bytes);
    EXPECT_TRUE(stream.played_out());
    stream.queue_tone(tone);
    EXPECT_FALSE(stream.played_out());

    stream.update(device);
    EXPECT_EQ(device.block_count(), 4u);
    fake_now += flush_delay_ms + 1; // idle, but the tail waits behind the blocks in the ring
    stream.update(device);
    EXPECT_EQ(device.block_count(), 4u);

    device.finish(1);
    stream.update(device);
    EXPECT_EQ(device.block_count(), 5u);
    device.finish(3);
    stream.update(device);
    EXPECT_EQ(device.block_count(), 7u);
    EXPECT_EQ(device.most_in_flight(), 4);
    // Every frame handed over, but the last block still plays.
    device.finish(6);
    stream.update(device);
    EXPECT_FALSE(stream.played_out());
    device.finish(7);
    stream.update(device);
    EXPECT_TRUE(stream.played_out());

    const samples expected = converted(tone);
    const samples all = device.samples();
    ASSERT_EQ(all.size(), 7u * 2 * block_frames);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), all.begin()));
    EXPECT_EQ(all.back(), 0);
}

// Polls cond until it holds or 10 s pass.
bool eventually(const auto& cond) {
    for (int k = 0; k < 10'000; ++k) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

std::size_t sounding_frames(const samples& in) {
    std::size_t n = 0;
    for (size_t i = 0; i + 1 < in.size(); i += 2)
        n += in[i] != 0 || in[i + 1] != 0;
    return n;
}

samples without_silent_frames(const samples& in) {
    samples out;
    for (size_t i = 0; i + 1 < in.size(); i += 2)
        if (in[i] != 0 || in[i + 1] != 0) out.insert(out.end(), {in[i], in[i + 1]});
    return out;
}

// Tones queued on this thread while a display thread updates: every tone frame reaches the
// device once and in order, whatever silence the tail completions put between them.
TEST_F(tone_stream_test, tones_survive_a_concurrent_update) {
    std::atomic<bool> stop{false};
    std::thread display([&] {
        while (!stop) {
            stream.update(instant);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    samples expected;
    for (int32_t round = 0; round < 12; ++round) {
        const double duration = round % 3 == 0 ? 0.2 : 0.013 * round;
        expected = expected + converted(make_tone(783.99, duration, 1.0));
        stream.queue_tone(make_tone(783.99, duration, 1.0));
        if (round % 4 == 1) {
            // Idle long enough: the tail reaches the device, and the next tone is padded.
            fake_now += flush_delay_ms + 1;
            EXPECT_TRUE(eventually(
                [&] { return sounding_frames(instant.samples()) == sounding_frames(expected); }));
        }
    }
    fake_now += flush_delay_ms + 1;
    EXPECT_TRUE(eventually(
        [&] { return sounding_frames(instant.samples()) == sounding_frames(expected); }));
    stop = true;
    display.join();

    const samples all = instant.samples();
    EXPECT_EQ(all.size() % (2 * block_frames), 0u);
    EXPECT_EQ(without_silent_frames(all), without_silent_frames(expected));
    fake_now += 1'000; // nothing left to complete
    drain();
    EXPECT_EQ(instant.samples().size(), all.size());
}

} // namespace
