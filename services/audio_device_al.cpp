#include <AL/al.h>
#include <AL/alc.h>

#include <cstdio>

#include "platform/process_exit.h"
#include "services/audio_backend.h"
#include "services/audio_device.h"

namespace tervala {

namespace {

ALCdevice* device = nullptr;

// OpenAL error codes are not read: a failed call leaves the stream waiting or silent.
class openal_backend final : public audio_backend {
  public:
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
    void unqueue_buffers(uint32_t source, int32_t count, uint32_t* buffers) override {
        ALuint names[al_buffer_count] = {};
        alSourceUnqueueBuffers(source, count, names);
        for (int32_t i = 0; i < count; ++i)
            buffers[i] = names[i];
    }
    void buffer_data(uint32_t buffer, const int16_t* frames, int32_t bytes, int32_t rate) override {
        alBufferData(buffer, AL_FORMAT_STEREO16, frames, bytes, rate);
    }
    void queue_buffer(uint32_t source, uint32_t buffer) override {
        ALuint name = buffer;
        alSourceQueueBuffers(source, 1, &name);
    }
    bool is_playing(uint32_t source) override {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    void play(uint32_t source) override { alSourcePlay(source); }
};

openal_backend openal;

} // namespace

void audio_startup() {
    device = alcOpenDevice(nullptr);
    if (!device) {
        std::fputs("tervala: no audio device could be opened\n", stderr);
        process_exit(111);
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        std::fputs("tervala: no audio context could be created\n", stderr);
        process_exit(222);
    }
    alListener3f(AL_POSITION, 0, 0, 0);
    alListener3f(AL_VELOCITY, 0, 0, 0);
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    set_audio_backend(&openal);
}

void audio_shutdown() {
    if (!device) return;
    set_audio_backend(nullptr);
    alcCloseDevice(device);
    device = nullptr;
}

} // namespace tervala
