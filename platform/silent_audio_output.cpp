// The output that plays nothing, for runs without a sound device.
#include <atomic>

#include "platform/audio_output.h"

namespace tervala {

namespace {

class silent_output final : public audio_output {
  public:
    int32_t take_played_blocks() override { return queued_.exchange(0); }
    void queue_block(const int16_t*, int32_t) override { queued_.fetch_add(1); }

  private:
    std::atomic<int32_t> queued_{0};
};

} // namespace

std::unique_ptr<audio_output> silent_audio_output() {
    return std::make_unique<silent_output>();
}

} // namespace tervala
