#pragma once

namespace tervala {

// Makes read_lock_keys ask the X server (Xkb named indicators) on a connection of its own.
void use_x11_lock_keys();

} // namespace tervala
