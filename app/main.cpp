// The calculator's process entry: --help and --version are answered here, without a window;
// otherwise the runtime starts the calculator.
#include <cstdio>
#include <cstring>

#include "calculator/calculator.h"
#include "core/version.h"
#include "host/desktop.h"
#include "platform/program_arguments.h"

namespace {

const char* const help_text =
    "Usage: tervala [--help | --version]\n"
    "Computes the figure of merit G/T of a receiving antenna from its far-field table in an\n"
    "80 x 25 text window: it asks for the sky and earth temperatures in kelvin and for the\n"
    "table's name, then shows the temperatures and G/T for every tilt of the sky/earth\n"
    "boundary from 0 to 90 degrees.\n"
    "\n"
    "A relative table name is looked up in the folder tervala was started from when it is\n"
    "installed (its folder is a bin/ with ../share/tervala beside it), and in the executable's\n"
    "own folder when it runs from its build or a portable folder.\n"
    "\n"
    "  --help     display this help and exit\n"
    "  --version  output version information and exit\n"
    "\n"
    "Exit status: 0 when the window is closed or the program ends; 1 when no window can be\n"
    "opened (no display, no suitable OpenGL mode); 2 for a wrong argument; 111 when no sound\n"
    "device can be opened (on Linux, ALSOFT_DRIVERS=null runs it without sound); 222 when\n"
    "the sound device opens but cannot play.\n";

} // namespace

int main(int argc, char** argv) {
    tervala::program_arguments arguments(argc, argv);
    argc = arguments.count();
    argv = arguments.values();
    if (argc > 1) {
        // As in GNU programs, --help or --version answers at once, whatever follows it.
        if (std::strcmp(argv[1], "--help") == 0) {
            std::fputs(help_text, stdout);
            return 0;
        }
        if (std::strcmp(argv[1], "--version") == 0) {
            std::fputs("tervala (Tervala) " TERVALA_VERSION "\n" TERVALA_VERSION_NOTICE, stdout);
            return 0;
        }
        // The calculator asks for everything it needs in its window.
        std::fprintf(stderr,
                     "tervala: unexpected argument '%s'\n"
                     "Try 'tervala --help' for more information.\n",
                     argv[1]);
        return 2;
    }
    tervala::calculator calculator;
    return tervala::run_desktop_program(calculator);
}
