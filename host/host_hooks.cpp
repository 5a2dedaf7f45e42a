#include "host/host_hooks.h"

namespace tervala {

host_hooks_t host_hooks;

} // namespace tervala
