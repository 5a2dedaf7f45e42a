// The stream the beep plays on: 16-bit stereo frames cut into blocks of 4,096 frames, which wait
// in a ring until the display thread hands them to the sound device.
//
// Threads. The program thread appends tones (queue_tone); the display thread runs update. One
// mutex guards the ring and the block being filled. The program thread takes it for a whole
// tone; the display thread only tries it and, finding it taken, tries again on its next pass, so
// the display loop never waits for the program thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio_output.h"
#include "services/tone.h"

namespace tervala {

inline constexpr int32_t block_frames = 4'096;           // frames per block
inline constexpr int32_t block_bytes = block_frames * 4; // left and right 16-bit samples
inline constexpr int32_t ring_capacity = 65'535;         // completed blocks that may wait
inline constexpr int64_t flush_delay_ms = 20; // idle time before a tone's tail is completed

class tone_stream {
  public:
    using clock = int64_t (*)(); // milliseconds; tests give one of their own
    explicit tone_stream(clock now);

    // Program thread: appends the tone. A tone on a new stream or after a completed tail is
    // preceded by silence up to one whole block, so that a short tone fills its first block.
    void queue_tone(const tone_buffer& tone);

    // Display thread, every pass of the display loop: once appending has been idle for
    // flush_delay_ms, completes the last tone's partly filled block with silence so that its end
    // gets played; then hands completed blocks to the output, audio_blocks_in_flight at most.
    void update(audio_output& output);

    // Display thread: whether tones wait or play, so that update is wanted every pass.
    bool active() const { return in_flight_.load() > 0 || pending_.load(); }

    // Any thread: every frame of the tones queued so far has been played by the output (the
    // device has handed back each block), so a wait for a sound ends on it, not on a clock.
    bool played_out() const { return !pending_.load() && in_flight_.load() == 0; }

  private:
    using block = std::vector<int16_t>;

    // With the mutex held and the current block full: moves it into the ring (or drops it when
    // the ring is full) and starts a new one.
    void complete_block();
    bool tail_is_idle() const; // with the mutex held

    const clock now_;
    std::mutex mutex_;
    block filling_;                    // the block being filled, block_frames * 2 samples
    int32_t fill_ = 0;                 // samples already written into filling_
    std::deque<block> ring_;           // completed blocks, oldest first
    int64_t last_append_ms_ = 0;       // clock of the last frame appended
    bool pad_next_ = true;             // pad the next tone at its front
    bool flush_pending_ = false;       // a tone's tail has not been completed yet
    std::atomic<bool> pending_{false}; // a tone's frames have not all reached the output
    // Blocks queued on the output: written by the display thread only, after pending_ has been
    // raised for them and before it is lowered, so that played_out reads the two in order.
    std::atomic<int32_t> in_flight_{0};
};

// Queues a 783.99 Hz tone of 0.2 s and pauses the program thread for 0.25 s. The tone is queued
// even while an error is pending; the pause is then skipped.
void beep(tone_stream& stream);

} // namespace tervala
