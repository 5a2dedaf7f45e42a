// The calls the sound streams make into the audio library, behind one narrow seam so that what
// is submitted when can be checked without a sound card. Start-up installs the OpenAL backend;
// until then (and in headless tests) a silent backend plays every queued buffer at once.
#pragma once

#include <cstdint>

namespace tervala {

inline constexpr int32_t al_buffer_count = 4; // audio-library buffers per stream

struct audio_backend {
    virtual ~audio_backend() = default;

    // Program thread, once per stream: one source and its buffers.
    virtual void create_source(uint32_t& source, uint32_t (&buffers)[al_buffer_count]) = 0;

    // Display thread.
    virtual int32_t buffers_processed(uint32_t source) = 0;
    virtual void unqueue_buffers(uint32_t source, int32_t count, uint32_t* buffers) = 0;
    // 16-bit stereo frames, `bytes` long, at `rate` frames per second.
    virtual void buffer_data(uint32_t buffer, const int16_t* frames, int32_t bytes,
                             int32_t rate) = 0;
    virtual void queue_buffer(uint32_t source, uint32_t buffer) = 0;
    virtual bool is_playing(uint32_t source) = 0;
    virtual void play(uint32_t source) = 0;
};

// The backend in use; never null.
audio_backend& current_audio_backend();

// Installs `backend` (null restores the silent one). Called before the threads start.
void set_audio_backend(audio_backend* backend);

} // namespace tervala
