#include "host/host_state.h"

namespace tervala {

host_state_t host_state;

} // namespace tervala
