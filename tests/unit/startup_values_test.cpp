/*
 * Checks three startup helpers: cutting the folder out of the executable's path, joining
 * command-line arguments after the program name, and the SIGFPE handler, which must end the
 * process with a message and exit code 0.
 */
#include <csignal>
#include <gtest/gtest.h>

#include "host/runtime_init.h"
#include "platform/folders.h"
#include "services/floating_point_signal.h"

using namespace tervala;

namespace {

// The cut is made at the last '/', '\\' or ':'. A slash or backslash is dropped while a colon is
// kept, as "C:tervala.exe" gives "C:". A path with no separator comes back whole.
TEST(folder_of_executable, cut_at_the_last_separator) {
    struct row {
        const char* path;
        const char* folder;
    };
    const row rows[] = {
        {"/opt/tervala/bin/tervala", "/opt/tervala/bin"},
        {"C:\\Programs\\GT\\tervala.exe", "C:\\Programs\\GT"},
        {"C:tervala.exe", "C:"},
        {"/weird:name/dir:x", "/weird:name/dir:"},
        {"tervala", "tervala"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(folder_of_executable(r.path), r.folder);
    }
}

// argc counts the program name. An argument holding a space, "b c", is copied as it stands, not
// quoted, so "a b c" cannot tell it apart from three arguments.
TEST(command_line, arguments_after_the_program_name_joined_by_one_space) {
    char name[] = "tervala", a[] = "a", bc[] = "b c";
    char* none[] = {name, nullptr};
    char* two[] = {name, a, bc, nullptr};
    EXPECT_EQ(join_arguments(1, none), "");
    EXPECT_EQ(join_arguments(3, two), "a b c");
}

// EXPECT_EXIT runs the block in a child process, so the handler and the raised signal do not end
// the test run. The child's standard error must match the bracketed message.
TEST(floating_point_signal, a_trap_ends_with_the_division_by_zero_box_and_code_0) {
    EXPECT_EXIT(
        {
            install_floating_point_signal_handler();
            std::raise(SIGFPE);
        },
        ::testing::ExitedWithCode(0), "\\[Critical Error\\] Division by zero");
}

} // namespace
