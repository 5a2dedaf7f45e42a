// Where each subsystem plugs its work into the host: the display loop's and exit sequence's
// hooks, the device start-up and the window callbacks. Add your subsystem's line to the matching
// function, not to the host's loops.
#pragma once

namespace tervala {

// The hooks that need no window or device (frames, blink, files). The headless test host uses
// these too.
void install_core_parts();

// The hooks and window callbacks that need the window system or the audio device.
void install_device_parts();

} // namespace tervala
