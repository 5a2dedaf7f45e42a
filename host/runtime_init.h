// The device-free part of start-up, shared by the real program and the headless test host.
#pragma once

#include <optional>
#include <string>

#include "host/program_thread.h"

namespace tervala {

struct startup_values_t {
    std::optional<std::string> startup_folder; // current folder when the process started
    std::string program_folder; // current folder after the change to the exe's (if any)
    std::string command_line;   // arguments after the program name, space-joined
};

extern startup_values_t startup_values;

struct startup_options {
    bool wait_for_clock_second = true; // the clock sync waits for the calendar second to turn
    bool change_to_program_folder = true;
};

// The start-up steps before the threads, in their order: presentation slots, lists, audio
// (host_hooks.audio_startup; its failure ends the process with 111 or 222 after one line on
// standard error), key and timer
// tables, static memory and conventional memory, constant strings, folders, command line, clock
// sync, initial key states, palettes, fonts and text mode.
void runtime_init_core(int argc, char** argv, const startup_options& options = {});

// Starts the program thread (running logic), the event-timer thread and the display thread, in
// that order.
void runtime_start_threads(program_logic logic);

// The arguments after the program name joined with single spaces ("" without arguments).
std::string join_arguments(int argc, char** argv);

} // namespace tervala
