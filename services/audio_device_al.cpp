#include <AL/al.h>
#include <AL/alc.h>

#include "services/audio_device.h"
#include "services/openal_backend.h"

namespace tervala {
namespace {

ALCdevice* device = nullptr;
ALCcontext* context = nullptr;

} // namespace

int32_t audio_startup() {
    device = alcOpenDevice(nullptr);
    if (device == nullptr) return 111;
    context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) return 222;
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    // From here on the sound streams play on this context instead of the silent backend.
    set_audio_backend(&openal_backend());
    return 0;
}

void audio_shutdown() {
    if (device == nullptr) return;
    alcMakeContextCurrent(nullptr);
    if (context != nullptr) alcDestroyContext(context);
    context = nullptr;
    alcCloseDevice(device);
    device = nullptr;
}

} // namespace tervala
