// The exit codes of every program of the report engine (tervala-report, the converter, the
// table generator), one per outcome; a result set's status is the code its input gives. Only a
// program's main returns one.
#pragma once

#include <cstdint>

namespace tervala {

enum class exit_code : int32_t {
    ok = 0,
    arguments = 2,     // a wrong argument, or an option an input cannot take
    not_found = 3,     // a file cannot be opened or read, or is no regular file
    malformed = 4,     // an input or sky table that is malformed, or no input at all
    grid = 5,          // a pattern on a grid it may not have (a step or a range not allowed)
    computation = 6,   // no G/T: a logarithm of a value that is not positive, or not finite
    output = 7,        // an output (a file or the standard output) cannot be written
    out_of_memory = 8, // not enough memory, or a worker thread that cannot be started
};

constexpr int code_of(exit_code code) {
    return static_cast<int>(code);
}

} // namespace tervala
