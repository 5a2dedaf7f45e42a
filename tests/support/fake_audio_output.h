// A sound device that records the blocks it is given and plays them on command, or at once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio_output.h"

namespace tervala::test {

class fake_audio_output final : public audio_output {
  public:
    using block = std::vector<int16_t>;

    // When set, every queued block counts as played at the next look.
    explicit fake_audio_output(bool play_instantly = false) : play_instantly_(play_instantly) {}

    int32_t take_played_blocks() override {
        std::lock_guard lock(mutex_);
        const int32_t played = play_instantly_ ? queued_ - taken_ : finished_ - taken_;
        taken_ += played;
        return played;
    }
    void queue_block(const int16_t* frames, int32_t bytes) override {
        std::lock_guard lock(mutex_);
        blocks_.emplace_back(frames, frames + bytes / 2);
        ++queued_;
        most_in_flight_ = std::max(most_in_flight_, queued_ - taken_);
    }

    // Blocks up to `count` (counted from the first one ever queued) have finished playing.
    void finish(int32_t count) {
        std::lock_guard lock(mutex_);
        finished_ = count;
    }
    std::vector<block> blocks() const {
        std::lock_guard lock(mutex_);
        return blocks_;
    }
    std::size_t block_count() const {
        std::lock_guard lock(mutex_);
        return blocks_.size();
    }
    // Every queued sample in order.
    block samples() const {
        std::lock_guard lock(mutex_);
        block all;
        for (const block& b : blocks_)
            all.insert(all.end(), b.begin(), b.end());
        return all;
    }
    // The most blocks ever queued and not yet reported played.
    int32_t most_in_flight() const {
        std::lock_guard lock(mutex_);
        return most_in_flight_;
    }

  private:
    const bool play_instantly_;
    mutable std::mutex mutex_;
    std::vector<block> blocks_;
    int32_t queued_ = 0;   // blocks queued so far
    int32_t finished_ = 0; // blocks played so far, as finish() set it
    int32_t taken_ = 0;    // blocks reported played so far
    int32_t most_in_flight_ = 0;
};

// An output for a runtime that owns it, passing everything on to a fake the test keeps (and reads
// after the runtime has gone).
class forwarding_audio_output final : public audio_output {
  public:
    explicit forwarding_audio_output(std::shared_ptr<fake_audio_output> fake)
        : fake_(std::move(fake)) {}
    int32_t take_played_blocks() override { return fake_->take_played_blocks(); }
    void queue_block(const int16_t* frames, int32_t bytes) override {
        fake_->queue_block(frames, bytes);
    }

  private:
    std::shared_ptr<fake_audio_output> fake_;
};

} // namespace tervala::test
