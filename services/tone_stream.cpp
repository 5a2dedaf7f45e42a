// The tone stream and the beep.
#include "services/tone_stream.h"

#include <algorithm>
#include <cmath>

#include "core/delay_seconds.h"
#include "core/host_state.h"

namespace tervala {

namespace {

constexpr double beep_frequency_hz = 783.99;
constexpr double beep_seconds = 0.2;
constexpr double beep_pause_seconds = 0.25;

// A tone's samples reach the stream as levels in [-1, 1] (x 1/32,768) and become samples again
// (x 32,767, truncated toward zero); values outside are clipped rather than wrapped.
int16_t restated(int16_t sample) {
    // Traced, 32,767 becomes 0.99997, then 32,766.00003, then 32,766, and -32,768 becomes -1, then
    // -32,767.
    const float level = static_cast<float>(sample) / 32'768.0f;
    const float scaled = std::trunc(level * 32'767.0f);
    return static_cast<int16_t>(std::clamp(scaled, -32'767.0f, 32'767.0f));
}

} // namespace

// filling_ starts as block_frames * 2 zero samples.
tone_stream::tone_stream(clock now) : now_(now), filling_(block_frames * 2) {}

void tone_stream::complete_block() {
    // When the ring holds ring_capacity blocks, the full block is dropped and overwritten. assign
    // restores the size either way, so fill_ can index from 0 again.
    if (static_cast<int32_t>(ring_.size()) < ring_capacity) ring_.push_back(std::move(filling_));
    filling_.assign(block_frames * 2, 0);
    fill_ = 0;
}

void tone_stream::queue_tone(const tone_buffer& tone) {
    const int32_t frames = tone.tone_bytes / 4;
    std::lock_guard lock(mutex_);
    if (pad_next_) {
        pad_next_ = false;
        // A tone shorter than a block gets block_frames - frames zero frames ahead of it. A
        // 1,000-frame tone on an empty block gets 3,096, so together they fill exactly one block,
        // which completes at the tone's last frame.
        for (int32_t pad = block_frames - frames; pad >= 1; --pad) {
            filling_[fill_++] = 0;
            filling_[fill_++] = 0;
            if (fill_ == block_frames * 2) complete_block();
        }
    }
    for (int32_t i = 0; i < frames; ++i) {
        filling_[fill_++] = restated(tone.frames[2 * static_cast<std::size_t>(i)]);
        filling_[fill_++] = restated(tone.frames[2 * static_cast<std::size_t>(i) + 1]);
        if (fill_ == block_frames * 2) complete_block();
    }
    // The time and flags are set under the lock before pending_ is raised, and then the display
    // thread is woken.
    last_append_ms_ = now_();
    flush_pending_ = true;
    pending_.store(true);
    host_state.display_wake.notify();
}

bool tone_stream::tail_is_idle() const {
    return fill_ > 0 && now_() > last_append_ms_ + flush_delay_ms;
}

void tone_stream::update(audio_output& output) {
    // Played blocks are counted before the try-lock, so they are counted even on passes where the
    // program thread holds the mutex. The min keeps in_flight_ from going below 0.
    in_flight_ -= std::min(in_flight_.load(), output.take_played_blocks());
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    for (;;) {
        // A tail is completed only after every completed block has been handed over and appending
        // has been idle for longer than flush_delay_ms. The silence fills the rest of the block,
        // and pad_next_ makes the next tone start padded on a fresh block.
        if (ring_.empty() && flush_pending_ && tail_is_idle()) {
            std::fill(filling_.begin() + fill_, filling_.end(), int16_t{0});
            complete_block();
            flush_pending_ = false;
            pad_next_ = true;
        }
        // A tone that ended on a block's end leaves no tail to complete.
        if (ring_.empty() && flush_pending_ && fill_ == 0) flush_pending_ = false;
        // pending_ is lowered only when no block waits and no tail is left, so played_out can turn
        // true.
        if (ring_.empty() && !flush_pending_) pending_.store(false);
        // The loop stops when the ring is empty or when audio_blocks_in_flight blocks are already
        // queued on the output.
        if (ring_.empty() || in_flight_ >= audio_blocks_in_flight) return;
        output.queue_block(ring_.front().data(), block_bytes);
        ring_.pop_front();
        ++in_flight_;
    }
}

void beep(tone_stream& stream) {
    stream.queue_tone(make_tone(beep_frequency_hz, beep_seconds, 1.0));
    // The pause begins as soon as the tone is queued, not when it has played.
    delay_seconds(beep_pause_seconds);
}

} // namespace tervala
