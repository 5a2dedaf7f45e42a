// Runs tervala-report, the nec2c converter and nec2c itself from tests: the command's standard
// output and its exit code.
#pragma once

#include <string>
#include <vector>

namespace tervala::test {

struct command_result {
    std::string out; // standard output
    int exit_code = -1;
};

// Runs a program with arguments (each quoted for the shell); standard error is kept apart in
// `error_file` when one is given, else dropped.
command_result run_command(const std::string& program, const std::vector<std::string>& args,
                           const std::string& error_file = "");

// tervala-report with the given arguments.
command_result run_report(const std::vector<std::string>& args, const std::string& error_file = "");

// Runs nec2c on the deck tests/data/nec/DECK.nec, writing DECK.out into the current folder;
// returns the output file's name.
std::string run_nec2c(const std::string& deck);

// Converts a nec2c output file into far-field table `table` with the converter; its exit code.
int convert_nec_output(const std::string& nec_output, const std::string& table);

// The lines of a text.
std::vector<std::string> split_lines(const std::string& text);

// The whole content of a file.
std::string read_file(const std::string& name);

} // namespace tervala::test
