// x87 precision control on Windows. A thread that Windows starts has the x87 unit at 53-bit
// precision; the C runtime's _controlfp cannot change it on x64, so the control word is set
// directly.
#include "platform/fp_environment.h"

#include <cstdint>

namespace tervala {

void use_extended_precision() {
#if defined(__x86_64__) || defined(__i386__)
    uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    word = static_cast<uint16_t>(word | 0x0300); // precision control: 64-bit mantissa
    __asm__ volatile("fldcw %0" : : "m"(word));
#endif
}

} // namespace tervala
