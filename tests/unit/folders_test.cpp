// The folder part of an executable path, which the calculator makes its current folder.
#include <gtest/gtest.h>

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

} // namespace
