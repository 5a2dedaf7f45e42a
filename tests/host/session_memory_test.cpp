// One session of ten tables: the process's resident size stays flat from table to table, so a
// long session cannot run out of memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#else
#include <unistd.h>
#endif

#include "support/calculator_session.h"

using namespace tervala;
using namespace tervala::test;

namespace {

#ifdef _WIN32
long resident_kb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.WorkingSetSize / 1024);
}
#else
long resident_kb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
#endif

} // namespace

TEST(session_memory_test, ten_tables_keep_the_resident_size_flat) {
    enter_table_folder();
    generate_table("zenith.txt", {"--pattern", "zenith"});
    generate_table("commas.txt", {"--pattern", "horizon", "--comma"});
    generate_table("crlf.txt", {"--pattern", "isotropic", "--crlf", "--efficiency", "0.8"});
    const char* const names[] = {"zenith.txt", "commas.txt", "crlf.txt"};

    calculator_session s;
    s.enter_temperatures("50", "290");

    std::vector<long> resident;
    for (int table = 0; table < 10; ++table) {
        SCOPED_TRACE(table);
        s.type_line(names[table % 3]);
        ASSERT_NE(s.wait_for_text("Alpha (deg.)", 180s), 0) << s.page_dump();
        ASSERT_EQ(s.wait_for_row(key_prompt), 25) << s.page_dump();
        s.press(' ');
        ASSERT_EQ(s.wait_for_row(file_prompt, 20s), 2) << s.page_dump();
        resident.push_back(resident_kb());
        std::printf("after table %2d: resident %6ld kB\n", table + 1, resident.back());
    }

    // The first round of the three tables sizes the buffers (the file buffer kept for the next
    // opening grows to the largest of them); seven more (each reads 65,893 lines) may not add a
    // single megabyte. AddressSanitizer keeps freed blocks in quarantine, so only the plain build
    // can tell.
    const long steady = resident[2];
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(resident.back() - steady, 1024)
        << "resident size grew from " << steady << " kB to " << resident.back() << " kB";
#endif
    ::testing::Test::RecordProperty("resident_kb_after_table_3", std::to_string(steady));
    ::testing::Test::RecordProperty("resident_kb_after_table_10", std::to_string(resident.back()));
}
