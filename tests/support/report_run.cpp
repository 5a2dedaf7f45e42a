// Runs tervala-report, the nec2c converter and nec2c for tests and collects what they print.
#include "support/report_run.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tervala::test {

namespace {

#ifdef _WIN32
// cmd.exe's quoting: every argument in double quotes (no test passes one that holds a quote),
// and the whole line once more, which cmd /c strips.
std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}
std::string shell_line(const std::string& command) {
    return "\"" + command + "\"";
}
constexpr const char* no_errors = " 2>NUL";
#else
// Inside single quotes nothing is special to the shell. Each embedded quote therefore closes the
// quoting, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}
std::string shell_line(const std::string& command) {
    return command;
}
constexpr const char* no_errors = " 2>/dev/null";
#endif

} // namespace

command_result run_command(const std::string& program, const std::vector<std::string>& args,
                           const std::string& error_file) {
    std::string command = quoted(program);
    for (const std::string& a : args)
        command += " " + quoted(a);
    // Without an error file, standard error goes to the null device so it never mixes into out. An
    // error file's name is quoted like the arguments.
    command += error_file.empty() ? no_errors : " 2>" + quoted(error_file);
    command_result r;
#ifdef _WIN32
    std::FILE* pipe = _popen(shell_line(command).c_str(), "rb");
#else
    std::FILE* pipe = popen(shell_line(command).c_str(), "r");
#endif
    // If the shell cannot be started, the result keeps an empty out and exit_code -1.
    if (pipe == nullptr) return r;
    char buffer[4096];
    std::size_t got;
    // Reading runs until fread returns 0, so out holds all of standard output, including any
    // binary bytes.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, got);
#ifdef _WIN32
    r.exit_code = _pclose(pipe); // the program's exit code, through cmd's
#else
    int status = pclose(pipe);
    // pclose returns a wait status rather than an exit code. A program that did not exit normally,
    // such as one killed by a signal, gets -1.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return r;
}

command_result run_report(const std::vector<std::string>& args, const std::string& error_file) {
    return run_command(TERVALA_REPORT_EXE, args, error_file);
}

std::string run_nec2c(const std::string& deck) {
    // The output is named by the bare deck name, so it lands in the current directory.
    std::string input = std::string(TERVALA_TEST_DATA_DIR) + "/nec/" + deck + ".nec";
    std::string output = deck + ".out";
    command_result r = run_command("nec2c", {"-i", input, "-o", output});
    // A failing nec2c is recorded as a test failure, but the output name is still returned.
    EXPECT_EQ(r.exit_code, 0) << "nec2c on " << input;
    return output;
}

int convert_nec_output(const std::string& nec_output, const std::string& table) {
    return run_command(TERVALA_NEC_TO_FFTAB, {nec_output, table}).exit_code;
}

// getline drops each '\n', so a trailing newline adds no empty last line. A '\r' before it stays
// in the line.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string read_file(const std::string& name) {
    // The file is opened in binary so no newline translation happens. A file that cannot be opened
    // yields an empty string.
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace tervala::test
