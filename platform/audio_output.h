// The sound device: one stream of 16-bit stereo blocks at 44,100 frames per second, played in
// the order they are queued. The display thread alone queues blocks and asks how many are done.
#pragma once

#include <cstdint>
#include <memory>

namespace tervala {

inline constexpr int32_t audio_sample_rate = 44'100; // frames per second
inline constexpr int32_t audio_blocks_in_flight = 4; // blocks queued and not yet played, at most

class audio_output {
  public:
    virtual ~audio_output() = default;

    // The blocks queued before that have finished playing since the last call.
    virtual int32_t take_played_blocks() = 0;

    // Queues `bytes` bytes of interleaved left/right samples (copied) and starts playing when the
    // device has run dry. At most audio_blocks_in_flight blocks may wait at a time.
    virtual void queue_block(const int16_t* frames, int32_t bytes) = 0;

    // Nothing is queued and nothing will be for a while: the device may stop mixing (saving its
    // thread's wake-ups) until the next queue_block.
    virtual void rest() {}
};

// Why the sound device could not be opened; each is a process exit code.
enum class audio_failure : int32_t {
    none = 0,
    no_device = 111,  // no output device opens
    no_context = 222, // the device opens but cannot play
};

// Opens the default output device. Null with `failure` set when it cannot be opened.
std::unique_ptr<audio_output> open_audio_output(audio_failure& failure);

// The line standard error shows for a failure (with its newline): the cause, and where the
// device's library offers one, how to run without sound.
const char* audio_failure_text(audio_failure failure);

// The same for a person who does not see standard error (a message box's text, lines separated
// by newlines): what is missing and what to do so that the calculator starts.
const char* audio_failure_box_text(audio_failure failure);

// The message box's caption for a failure.
inline constexpr const char* audio_failure_caption = "Tervala cannot start: no sound output";

// An output that plays nothing: every queued block counts as played at the next look. For runs
// without a sound device (the headless test host).
std::unique_ptr<audio_output> silent_audio_output();

} // namespace tervala
