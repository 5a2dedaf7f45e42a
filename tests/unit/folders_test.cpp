// The folder part of an executable path, which the calculator makes its current folder, and the
// rule that tells an installed copy from a build or portable folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/folders.h"

using namespace tervala;

namespace {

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

// An installed copy (bin/ with ../share/tervala beside it) keeps the folder it was started from;
// every other layout works in the executable's folder. Each row lays out a fresh tree.
TEST(is_installed_layout, only_a_bin_folder_with_share_tervala_beside_it) {
    namespace fs = std::filesystem;
    struct row {
        const char* name;
        const char* folders; // made under the tree, space-separated
        const char* file;    // a plain file made under the tree, or ""
        const char* asked;   // the executable's folder, under the tree
        bool installed;
    };
    const row rows[] = {
        {"cmake --install prefix", "usr/bin usr/share/tervala/examples", "", "usr/bin", true},
        {"bin without share/tervala", "usr/bin usr/share/other", "", "usr/bin", false},
        {"share/tervala is a file", "usr/bin usr/share", "usr/share/tervala", "usr/bin", false},
        {"build tree", "build/tools share/tervala", "", "build", false},
        {"portable folder", "tervala-1.56/share/tervala", "", "tervala-1.56", false},
        {"share/tervala inside bin", "opt/bin/share/tervala", "", "opt/bin", false},
    };
    const fs::path base =
        fs::temp_directory_path() / ("tervala_layout_" + std::to_string(getpid()));
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path tree = base / r.name;
        fs::remove_all(tree);
        std::istringstream folders(r.folders);
        for (std::string f; folders >> f;)
            fs::create_directories(tree / f);
        if (*r.file != '\0') std::ofstream(tree / r.file) << "not a folder\n";
        EXPECT_EQ(is_installed_layout((tree / r.asked).string()), r.installed);
    }
    fs::remove_all(base);
}

} // namespace
