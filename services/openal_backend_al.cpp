/*
 * Implements the sound streams' audio_backend calls on OpenAL through one instance, made on first
 * use.
 */
#include <AL/al.h>

#include "services/openal_backend.h"

namespace tervala {

namespace {

// OpenAL error codes are not read: a failed call leaves the stream waiting or silent.
class openal_streams final : public audio_backend {
  public:
    // Generates one source and al_buffer_count buffers, and copies their names out to the stream.
    void create_source(uint32_t& source, uint32_t (&buffers)[al_buffer_count]) override {
        ALuint name = 0;
        alGenSources(1, &name);
        source = name;
        ALuint names[al_buffer_count] = {};
        alGenBuffers(al_buffer_count, names);
        for (int32_t i = 0; i < al_buffer_count; ++i)
            buffers[i] = names[i];
    }
    int32_t buffers_processed(uint32_t source) override {
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        return processed;
    }
    // Only the first count names are copied back; reclaim_processed passes at most
    // al_buffer_count, the size of names.
    void unqueue_buffers(uint32_t source, int32_t count, uint32_t* buffers) override {
        ALuint names[al_buffer_count] = {};
        alSourceUnqueueBuffers(source, count, names);
        for (int32_t i = 0; i < count; ++i)
            buffers[i] = names[i];
    }
    // Each buffer is 16-bit stereo, so bytes is four times its frame count at the given rate.
    void buffer_data(uint32_t buffer, const int16_t* frames, int32_t bytes, int32_t rate) override {
        alBufferData(buffer, AL_FORMAT_STEREO16, frames, bytes, rate);
    }
    void queue_buffer(uint32_t source, uint32_t buffer) override {
        ALuint name = buffer;
        alSourceQueueBuffers(source, 1, &name);
    }
    // Any state but AL_PLAYING reads as false, so update_stream also starts a source that was
    // never played or that stopped after running out of queued buffers.
    bool is_playing(uint32_t source) override {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    void play(uint32_t source) override { alSourcePlay(source); }
};

} // namespace

audio_backend& openal_backend() {
    // Never destroyed: the display thread may still update while the process ends.
    static openal_streams& streams = *new openal_streams;
    return streams;
}

} // namespace tervala
