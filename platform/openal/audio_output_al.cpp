// The sound device through OpenAL Soft: one source fed with a queue of buffers.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/audio_output.h"

namespace tervala {

namespace {

// OpenAL error codes are not read: a failed call leaves the stream waiting or silent.
class openal_output final : public audio_output {
  public:
    openal_output(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        // OpenAL Soft's wave writer overwrites its file's header when it restarts after a pause,
        // so it is never paused. An open device's full name tells which output it is.
        const char* name = alcGetString(device_, ALC_ALL_DEVICES_SPECIFIER);
        const bool file_writer = name != nullptr && std::strcmp(name, "Wave File Writer") == 0;
        if (!file_writer && alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
            pause_ = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
                alcGetProcAddress(device_, "alcDevicePauseSOFT"));
            resume_ = reinterpret_cast<LPALCDEVICERESUMESOFT>(
                alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
        }
        alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
        alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
        alGenSources(1, &source_);
        alGenBuffers(audio_blocks_in_flight, buffers_.data());
        free_.assign(buffers_.begin(), buffers_.end());
    }

    // Closing the device lets a file-writing driver finish its output.
    ~openal_output() override {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    int32_t take_played_blocks() override {
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        if (processed <= 0) return 0;
        std::array<ALuint, audio_blocks_in_flight> names{};
        const auto count = static_cast<ALsizei>(std::min<ALint>(processed, audio_blocks_in_flight));
        alSourceUnqueueBuffers(source_, count, names.data());
        free_.insert(free_.end(), names.begin(), names.begin() + count);
        return count;
    }

    void queue_block(const int16_t* frames, int32_t bytes) override {
        if (free_.empty()) return;
        if (resting_) {
            resume_(device_);
            resting_ = false;
        }
        const ALuint buffer = free_.back();
        free_.pop_back();
        alBufferData(buffer, AL_FORMAT_STEREO16, frames, bytes, audio_sample_rate);
        alSourceQueueBuffers(source_, 1, &buffer);
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) alSourcePlay(source_);
    }

    void rest() override {
        if (resting_ || pause_ == nullptr || resume_ == nullptr) return;
        pause_(device_);
        resting_ = true;
    }

  private:
    ALCdevice* device_;
    ALCcontext* context_;
    ALuint source_ = 0;
    std::array<ALuint, audio_blocks_in_flight> buffers_{};
    std::vector<ALuint> free_;             // buffers not queued on the source
    LPALCDEVICEPAUSESOFT pause_ = nullptr; // where the library can stop mixing while idle
    LPALCDEVICERESUMESOFT resume_ = nullptr;
    bool resting_ = false;
};

} // namespace

std::unique_ptr<audio_output> open_audio_output(audio_failure& failure) {
    failure = audio_failure::none;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        failure = audio_failure::no_device;
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        failure = audio_failure::no_context;
        return nullptr;
    }
    return std::make_unique<openal_output>(device, context);
}

const char* audio_failure_text(audio_failure failure) {
    // OpenAL Soft's null driver plays nothing, so the calculator runs on a machine without sound.
    return failure == audio_failure::no_device
               ? "tervala: no audio output device could be opened (OpenAL); to run without "
                 "sound, set ALSOFT_DRIVERS=null\n"
               : "tervala: no audio context could be created on the audio device (OpenAL); to run "
                 "without sound, set ALSOFT_DRIVERS=null\n";
}

const char* audio_failure_box_text(audio_failure failure) {
    return failure == audio_failure::no_device
               ? "Tervala beeps through the sound device, and no sound output device could be\n"
                 "opened (OpenAL).\n"
                 "\n"
                 "To run Tervala without sound, start it with the environment variable\n"
                 "ALSOFT_DRIVERS=null, from a terminal:\n"
                 "\n"
                 "    ALSOFT_DRIVERS=null tervala\n"
                 "\n"
                 "or in a menu entry's command: env ALSOFT_DRIVERS=null tervala"
               : "Tervala beeps through the sound device, and the sound device opened but cannot\n"
                 "play (OpenAL could not create an audio context on it).\n"
                 "\n"
                 "To run Tervala without sound, start it with the environment variable\n"
                 "ALSOFT_DRIVERS=null, from a terminal:\n"
                 "\n"
                 "    ALSOFT_DRIVERS=null tervala\n"
                 "\n"
                 "or in a menu entry's command: env ALSOFT_DRIVERS=null tervala";
}

} // namespace tervala
