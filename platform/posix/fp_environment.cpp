// x87 precision control on glibc.
#include "platform/fp_environment.h"

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

namespace tervala {

void use_extended_precision() {
#if defined(__x86_64__) || defined(__i386__)
    fpu_control_t word;
    _FPU_GETCW(word);
    // Clears the precision-control bits, then sets them to extended precision; rounding and
    // exception-mask bits keep their current values.
    word = static_cast<fpu_control_t>((word & ~_FPU_EXTENDED) | _FPU_EXTENDED);
    _FPU_SETCW(word);
#endif
}

} // namespace tervala
