#include "services/audio_backend.h"

#include <atomic>
#include <deque>
#include <map>

namespace tervala {

namespace {

// Plays nothing: every buffer queued on a source counts as processed at the next look, so a
// stream without an audio device still drains its ring and frees its blocks.
class silent_backend final : public audio_backend {
  public:
    void create_source(uint32_t& source, uint32_t (&buffers)[al_buffer_count]) override {
        source = ++last_name_;
        for (uint32_t& b : buffers)
            b = ++last_name_;
    }
    int32_t buffers_processed(uint32_t source) override {
        return static_cast<int32_t>(queued_[source].size());
    }
    void unqueue_buffers(uint32_t source, int32_t count, uint32_t* buffers) override {
        std::deque<uint32_t>& q = queued_[source];
        for (int32_t i = 0; i < count && !q.empty(); ++i) {
            buffers[i] = q.front();
            q.pop_front();
        }
    }
    void buffer_data(uint32_t, const int16_t*, int32_t, int32_t) override {}
    void queue_buffer(uint32_t source, uint32_t buffer) override {
        queued_[source].push_back(buffer);
    }
    bool is_playing(uint32_t) override { return false; }
    void play(uint32_t) override {}

  private:
    // Names are made on the program thread, queues are touched only by the display thread.
    std::atomic<uint32_t> last_name_{0};
    std::map<uint32_t, std::deque<uint32_t>> queued_;
};

std::atomic<audio_backend*> installed{nullptr};

} // namespace

audio_backend& current_audio_backend() {
    // Never destroyed: the display thread may still update while the process ends.
    static silent_backend& silent = *new silent_backend;
    audio_backend* b = installed.load(std::memory_order_acquire);
    return b ? *b : silent;
}

void set_audio_backend(audio_backend* backend) {
    installed.store(backend, std::memory_order_release);
}

} // namespace tervala
