// Linked into the Windows programs: standard output and error in binary mode from the start, so
// that a line ends in LF as on Linux and tervala-report prints the same bytes on both.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

bool binary_standard_streams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}

[[maybe_unused]] const bool binary = binary_standard_streams();

} // namespace
