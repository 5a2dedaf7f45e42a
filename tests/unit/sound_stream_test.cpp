/*
 * Drives the sound streams through a fake audio backend and a settable clock, and compares the
 * samples the backend received with samples built from the same tones. Tones and raw stream
 * samples fill blocks of 4,096 interleaved stereo frames (8,192 samples) in a ring of slots, and
 * sound_update hands completed blocks to the backend's buffers. A tone's last partial block is
 * completed with silence only once the clock shows the stream idle long enough. The fixture resets
 * the streams, error state and pending event, then installs the backend and clock before each
 * test, and removes them after.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "host/host_state.h"
#include "services/runtime_error.h"
#include "services/sound_stream.h"
#include "services/tone.h"
#include "support/fake_audio_backend.h"

using namespace tervala;

namespace {

// The clock value the sound code reads through set_sound_clock. Tests move it forward by hand to
// cross the idle threshold, and SetUp puts it back to 1,000.
std::atomic<int64_t> fake_now{1'000};
int64_t fake_clock() {
    return fake_now.load();
}

struct sound_stream_test : ::testing::Test {
    std::unique_ptr<tervala::testing::fake_audio_backend> backend =
        std::make_unique<tervala::testing::fake_audio_backend>();
    // The backend's recorded submissions, plays and playback controls are read and driven through
    // this reference.
    tervala::testing::fake_audio_backend& al() { return *backend; }

    // Streams and errors are cleared first, so no stream, queued block or pending error from an
    // earlier test carries over.
    void SetUp() override {
        reset_sound_streams();
        error_state = {};
        host_state.event_pending = 0;
        set_audio_backend(backend.get());
        fake_now = 1'000;
        set_sound_clock(&fake_clock);
    }
    // The backend and clock pointers are removed because the backend object is owned by the
    // fixture and dies with it.
    void TearDown() override {
        reset_sound_streams();
        set_audio_backend(nullptr);
        set_sound_clock(nullptr);
    }

    // Lets the update hand over every completed block, with the source playing them at once.
    void drain() {
        al().play_instantly = true;
        sound_update();
    }
};

using samples = std::vector<int16_t>;

// A tone's frames as they reach the source: x 1/32,768 then x 32,767, truncated toward zero.
samples converted(const tone_buffer& t) {
    // tone_bytes / 2 gives the number of int16 samples.
    samples out(t.frames.get(), t.frames.get() + t.tone_bytes / 2);
    for (int16_t& s : out)
        s = static_cast<int16_t>(s > 0 ? s - 1 : s < 0 ? s + 1 : 0);
    return out;
}

// Two zero samples per stereo frame.
samples silence(int32_t frames) {
    return samples(2 * static_cast<size_t>(frames), 0);
}

// Appends b to a copy of a, so expected sequences can be written as sums of parts.
samples operator+(samples a, const samples& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The same arguments on every call, so a tone queued by a test and one rebuilt for the expectation
// give the same samples.
tone_buffer beep_tone() {
    return make_tone(783.99, 0.2, 1.0);
}

// The beep has 8,776 frames: two full blocks (8,192 frames) in ring slots 1 and 2, leaving
// ring_write at 3, plus 584 frames waiting in block_fill. The first update submits both full
// blocks. The tail is held until 21 clock units have passed, and is then submitted padded with
// 4,096 - 584 = 3,512 silent frames.
TEST_F(sound_stream_test, beep_tone_gives_two_blocks_and_a_tail_completed_after_idle) {
    queue_tone(beep_tone());
    const sound_stream* s = find_sound(tone_stream);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ring_read, 1);
    EXPECT_EQ(s->ring_write, 3);
    // block_fill counts bytes, four per stereo frame.
    EXPECT_EQ(s->block_fill, 584 * 4);
    EXPECT_EQ(pad_next, 0); // 8,776 frames need no front padding
    EXPECT_EQ(flush_pending, 1);

    sound_update();
    auto subs = al().submitted();
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0].buffer, s->al_buffers[0]);
    EXPECT_EQ(subs[1].buffer, s->al_buffers[1]);
    EXPECT_EQ(subs[0].rate, 44'100);
    EXPECT_EQ(subs[0].samples.size(), 8'192u);
    // Both channels carry the same value in each frame, starting from 0.
    EXPECT_EQ(samples(subs[0].samples.begin(), subs[0].samples.begin() + 6),
              (samples{0, 0, 2'329, 2'329, 4'659, 4'659}));
    EXPECT_EQ(al().plays(), 1);

    fake_now += 20; // not yet idle long enough
    sound_update();
    EXPECT_EQ(al().submitted().size(), 2u);

    fake_now += 1;
    sound_update();
    ASSERT_EQ(al().submitted().size(), 3u);
    EXPECT_EQ(al().submitted_samples(), converted(beep_tone()) + silence(3'512));
    EXPECT_EQ(s->block_fill, 0);
    // Once the tail has been completed, pad_next is set again, which clears the way for front
    // padding of the next short tone.
    EXPECT_EQ(pad_next, 1);
    EXPECT_EQ(flush_pending, 0);
    EXPECT_EQ(al().plays(), 1); // the source was still playing the first two
}

// Both paths are checked with a fresh backend each pass, so submitted() holds only that pass. When
// the first tail is completed in between, each beep is followed by its own 3,512 silent frames.
// Otherwise the two beeps run together for 17,552 frames, filling five blocks with 20,480 - 17,552
// = 2,928 silent frames at the end.
TEST_F(sound_stream_test, second_beep_is_never_padded_at_its_front) {
    for (bool tail_completed_between : {false, true}) {
        SCOPED_TRACE(tail_completed_between);
        reset_sound_streams();
        backend = std::make_unique<tervala::testing::fake_audio_backend>();
        set_audio_backend(backend.get());
        queue_tone(beep_tone());
        if (tail_completed_between) {
            fake_now += 21;
            drain();
        }
        queue_tone(beep_tone());
        fake_now += 21;
        drain();
        const samples tone = converted(beep_tone());
        const samples expected = tail_completed_between
                                     ? tone + silence(3'512) + tone + silence(3'512)
                                     : tone + tone + silence(5 * 4'096 - 2 * 8'776);
        EXPECT_EQ(al().submitted_samples(), expected);
    }
}

// A tone shorter than a block is padded at its front with 4,096 - frames silent frames when the
// stream is idle, so it fills slot 1 at once. A second tone right after waits in block_fill
// unpadded. Tail completion then pads it at the back. A third tone, queued after that completion,
// is front-padded again. The blocks read front+tone, tone+front, front+tone.
TEST_F(sound_stream_test, short_tone_is_padded_to_one_block_only_on_an_idle_stream) {
    const tone_buffer probe = make_tone(783.99, 0.02, 1.0);
    // Four bytes per stereo frame.
    const int32_t frames = probe.tone_bytes / 4;
    ASSERT_LT(frames, 4'096);
    const samples tone = converted(probe);

    queue_tone(make_tone(783.99, 0.02, 1.0)); // new stream: padded
    const sound_stream* s = find_sound(tone_stream);
    EXPECT_EQ(s->ring_write, 2);
    EXPECT_EQ(s->block_fill, 0);
    queue_tone(make_tone(783.99, 0.02, 1.0)); // right after: not padded
    EXPECT_EQ(s->block_fill, 4 * frames);
    fake_now += 21;
    drain();
    queue_tone(make_tone(783.99, 0.02, 1.0)); // after a completed tail: padded again
    drain();

    const samples front = silence(4'096 - frames);
    EXPECT_EQ(al().submitted_samples(), front + tone + tone + front + front + tone);
}

TEST_F(sound_stream_test, at_most_four_blocks_on_the_source_and_freed_buffers_are_reused) {
    const sound_handle h = create_raw_stream();
    const sound_stream* s = find_sound(h);
    // Each call adds one stereo frame, so 4,096 calls fill exactly one block, whose left value
    // marks which block it is.
    auto append_block = [h](int32_t marker) {
        for (int32_t i = 0; i < 4'096; ++i)
            stream_append(static_cast<float>(marker) / 64, 0, h, 2);
    };
    for (int32_t block = 1; block <= 6; ++block)
        append_block(block);
    const auto marker_of = [](const tervala::testing::fake_audio_backend::submission& sub) {
        // 32,767 / 64 is 511 in integer arithmetic. Block 5 holds trunc(5 x 32,767 / 64) = 2,559,
        // and 2,559 / 511 gives 5.
        return sub.samples[0] / (32'767 / 64); // trunc(k / 64 x 32,767) for block k
    };

    sound_update();
    auto subs = al().submitted();
    ASSERT_EQ(subs.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(subs[i].buffer, s->al_buffers[i]);
        EXPECT_EQ(marker_of(subs[i]), i + 1);
        EXPECT_EQ(subs[i].samples[0], subs[i].samples[1]); // right copies left
    }
    // Slots 1 to 4 have been handed over, so reading resumes at slot 5.
    EXPECT_EQ(s->ring_read, 5);
    sound_update(); // nothing processed: blocks 5 and 6 wait in the ring
    EXPECT_EQ(al().submitted().size(), 4u);

    // Once the source reports one buffer done, its buffer al_buffers[0] carries block 5, and the
    // source, still playing, is not started again.
    al().finish(1);
    sound_update();
    subs = al().submitted();
    ASSERT_EQ(subs.size(), 5u);
    EXPECT_EQ(subs[4].buffer, s->al_buffers[0]);
    EXPECT_EQ(marker_of(subs[4]), 5);
    EXPECT_EQ(al().plays(), 1);

    al().stop(); // the source ran dry: the next block restarts it
    al().finish(2);
    sound_update();
    subs = al().submitted();
    ASSERT_EQ(subs.size(), 6u);
    EXPECT_EQ(subs[5].buffer, s->al_buffers[1]);
    EXPECT_EQ(marker_of(subs[5]), 6);
    EXPECT_EQ(al().plays(), 2);

    // Only the tone stream has its tail completed.
    stream_append(0.5f, 0.5f, h, 2);
    fake_now += 1'000;
    drain();
    EXPECT_EQ(al().submitted().size(), 6u);
    EXPECT_EQ(s->block_fill, 4);
}

// The ring's slots run from 1 to 65,536: writing from 65,535 fills 65,535, 65,536 and 1, and wraps
// ring_write to 2. With ring_read at 3, writing into slot 2 would make write meet read, so the
// whole block is discarded and its frames leave block_fill empty.
TEST_F(sound_stream_test, ring_wraps_from_its_last_slot_and_drops_blocks_when_full) {
    const sound_handle h = create_raw_stream();
    sound_stream* s = find_sound(h);
    s->ring_read = 65'535; // as if 65,534 blocks had been played
    s->ring_write = 65'535;
    for (int32_t block = 1; block <= 3; ++block)
        for (int32_t i = 0; i < 4'096; ++i)
            stream_append(static_cast<float>(block) / 4, 0, h, 2);
    EXPECT_EQ(s->ring_write, 2);
    drain();
    const auto subs = al().submitted();
    ASSERT_EQ(subs.size(), 3u);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(subs[i].samples[0], (i + 1) * 32'767 / 4);
    EXPECT_EQ(s->ring_read, 2);

    s->ring_read = 3; // slots 3 .. 65,536 and 1 taken: the ring is full
    for (int32_t i = 0; i < 4'096; ++i)
        stream_append(0.25f, 0, h, 2);
    EXPECT_EQ(s->ring_write, 2); // dropped
    EXPECT_EQ(s->block_fill, 0);
    // Read is put back equal to write, which leaves the ring empty.
    s->ring_read = 2;
}

// With mode 2 and handle 0, nothing happens. A handle that names no stream gives error 5. Mode 1
// ignores the handle and makes the default stream on demand: 0.5 becomes 16,383 (trunc of
// 16,383.5), and 2.0 is clipped to 32,767 rather than wrapped. A stream marked closed leaves the
// lookup at housekeeping, and appending to its handle afterwards is error 5 again.
TEST_F(sound_stream_test, handles_that_are_not_open_raw_streams) {
    stream_append(0.5f, 0.5f, 0, 2); // mode bit 1 with no stream: nothing happens
    EXPECT_EQ(pending_error(), 0);
    EXPECT_EQ(find_sound(1), nullptr);

    stream_append(0.5f, 0.5f, 7, 2);
    EXPECT_EQ(pending_error(), 5);

    error_state = {};
    stream_append(0.5f, -0.5f, 7, 1); // no stream given: the default one, made on demand
    EXPECT_EQ(pending_error(), 0);
    const sound_stream* d = find_sound(default_raw_stream);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->block[0], 16'383);
    EXPECT_EQ(d->block[1], -16'383);
    stream_append(2.0f, -2.0f, 7, 1); // out of range: clipped, not wrapped
    EXPECT_EQ(d->block[2], 32'767);
    EXPECT_EQ(d->block[3], -32'767);

    const sound_handle h = create_raw_stream();
    find_sound(h)->state = 2; // closed
    sound_housekeeping();
    EXPECT_EQ(find_sound(h), nullptr);
    EXPECT_NE(find_sound(default_raw_stream), nullptr);
    sound_update(); // frees the released stream
    stream_append(0.5f, 0.5f, h, 2);
    EXPECT_EQ(pending_error(), 5);
}

// Tones queued on this thread while a display thread updates: every tone frame reaches the
// source once and in order, whatever silence the tail completions put between them.
TEST_F(sound_stream_test, tones_survive_a_concurrent_update) {
    // The fake clock is removed here, so idle detection no longer reads fake_now while the display
    // thread runs.
    set_sound_clock(nullptr);
    al().play_instantly = true;
    std::atomic<bool> stop{false};
    std::thread display([&stop] {
        while (!stop) {
            sound_update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    samples expected;
    for (int32_t round = 0; round < 12; ++round) {
        // Every third round queues the 0.2 beep; the others queue shorter tones of 0.013 x round,
        // from 13 to 143 thousandths.
        const double duration = round % 3 == 0 ? 0.2 : 0.013 * round;
        expected = expected + converted(make_tone(783.99, duration, 1.0));
        queue_tone(make_tone(783.99, duration, 1.0));
        // Rounds 1, 5 and 9 sleep so the update thread can see the stream idle and complete a tail
        // between tones.
        if (round % 4 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    stop = true;
    display.join();

    const samples all = al().submitted_samples();
    // Every submission is a whole block, so the total is a multiple of 8,192 samples.
    EXPECT_EQ(all.size() % 8'192, 0u);
    // How much front and tail padding appears depends on thread timing, so silent frames are
    // dropped from both sides. Tone frames that happen to be zero, such as the first, are dropped
    // from both sides alike.
    auto without_silent_frames = [](const samples& in) {
        samples out;
        for (size_t i = 0; i + 1 < in.size(); i += 2)
            if (in[i] != 0 || in[i + 1] != 0) out.insert(out.end(), {in[i], in[i + 1]});
        return out;
    };
    EXPECT_EQ(without_silent_frames(all), without_silent_frames(expected));
    EXPECT_EQ(flush_pending, 0);
}

} // namespace
