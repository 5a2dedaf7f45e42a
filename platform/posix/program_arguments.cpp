// The program's arguments on POSIX: main's own, which are bytes as the shell passed them.
#include "platform/program_arguments.h"

namespace tervala {

program_arguments::program_arguments(int argc, char** argv) : words_(argv, argv + argc) {
    point_at_words();
}

} // namespace tervala
