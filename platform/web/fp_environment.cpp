// WebAssembly's long double is a software float of its own width: there is no precision to set.
#include "platform/fp_environment.h"

namespace tervala {

void use_extended_precision() {}

} // namespace tervala
