// An audio backend that records what the sound streams submit and plays on command.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "services/audio_backend.h"

namespace tervala::testing {

class fake_audio_backend final : public audio_backend {
  public:
    struct submission {
        uint32_t buffer;
        std::vector<int16_t> samples;
        int32_t rate;
    };

    // When set, every queued buffer counts as processed at the next look.
    bool play_instantly = false;

    // Sources are numbered 100, 200 and on, and each source's buffers follow it, so with three
    // buffers the second source is 200 with buffers 201, 202 and 203.
    void create_source(uint32_t& source, uint32_t (&buffers)[al_buffer_count]) override {
        std::lock_guard lock(mutex_);
        ++sources_;
        source = 100 * sources_;
        for (int32_t i = 0; i < al_buffer_count; ++i)
            buffers[i] = source + 1 + i;
    }
    int32_t buffers_processed(uint32_t) override {
        std::lock_guard lock(mutex_);
        // With play_instantly every queued buffer counts as processed; otherwise the count
        // finish() last set, for any source.
        return play_instantly ? static_cast<int32_t>(queued_.size()) : processed_;
    }
    // Buffers come off the front of the one queue in queue order. processed_ goes back to 0, so a
    // count set by finish() serves one unqueue only.
    void unqueue_buffers(uint32_t, int32_t count, uint32_t* buffers) override {
        std::lock_guard lock(mutex_);
        for (int32_t i = 0; i < count; ++i) {
            buffers[i] = queued_.front();
            queued_.pop_front();
        }
        processed_ = 0;
    }
    void buffer_data(uint32_t buffer, const int16_t* frames, int32_t bytes, int32_t rate) override {
        std::lock_guard lock(mutex_);
        // bytes is a byte count of 16-bit samples, so 8 bytes give 4 samples.
        submitted_.push_back({buffer, std::vector<int16_t>(frames, frames + bytes / 2), rate});
    }
    void queue_buffer(uint32_t, uint32_t buffer) override {
        std::lock_guard lock(mutex_);
        queued_.push_back(buffer);
    }
    bool is_playing(uint32_t) override {
        std::lock_guard lock(mutex_);
        // It reports playing only after play() and while something is still queued, so a drained
        // queue reads as stopped without stop().
        return playing_ && !queued_.empty();
    }
    void play(uint32_t) override {
        std::lock_guard lock(mutex_);
        playing_ = true;
        ++plays_;
    }

    // The first `count` queued buffers have been played.
    void finish(int32_t count) {
        std::lock_guard lock(mutex_);
        processed_ = count;
    }
    std::vector<submission> submitted() {
        std::lock_guard lock(mutex_);
        return submitted_;
    }
    // Every submitted sample in order.
    std::vector<int16_t> submitted_samples() {
        std::vector<int16_t> all;
        // submitted() takes its copy under the lock, so the joining here runs without holding it.
        for (const submission& s : submitted())
            all.insert(all.end(), s.samples.begin(), s.samples.end());
        return all;
    }
    std::deque<uint32_t> queued() {
        std::lock_guard lock(mutex_);
        return queued_;
    }
    int plays() {
        std::lock_guard lock(mutex_);
        return plays_;
    }
    void stop() {
        std::lock_guard lock(mutex_);
        playing_ = false;
    }

  private:
    std::mutex mutex_;
    uint32_t sources_ = 0;
    std::vector<submission> submitted_;
    std::deque<uint32_t> queued_;
    int32_t processed_ = 0;
    bool playing_ = false;
    int plays_ = 0;
};

} // namespace tervala::testing
