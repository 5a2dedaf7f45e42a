#pragma once

#include "services/audio_backend.h"

namespace tervala {

// The sound streams' calls made on OpenAL, on the context audio_startup made current.
audio_backend& openal_backend();

} // namespace tervala
