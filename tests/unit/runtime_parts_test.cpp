#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/host_hooks.h"
#include "host/runtime_parts.h"
#include "services/runtime_error.h"
#include "services/sequential_file.h"

using namespace tervala;

namespace {

// The exit sequence and the program's end close files only through the hook table, so the
// installed hook must really close what the program left open.
TEST(runtime_parts, the_file_closing_hook_closes_every_open_file) {
    const auto path = std::filesystem::temp_directory_path() / "tervala_runtime_parts_test.txt";
    std::ofstream(path) << "line\n";
    error_state = {};
    file_open(path.string(), 3, 0, 0, 1, 0, false);
    ASSERT_EQ(pending_error(), 0);

    install_core_parts();
    ASSERT_NE(host_hooks.close_all_files, nullptr);
    host_hooks.close_all_files();

    file_open(path.string(), 3, 0, 0, 1, 0, false); // 55 if number 1 were still open
    EXPECT_EQ(pending_error(), 0);
    close_all_files();
    std::filesystem::remove(path);
}

} // namespace
