// One session of ten tables: between tables the string pools come back to the same state and the
// process's resident size stays flat, so a long session cannot run out of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "calculator/calculator_main.h"
#include "support/calculator_session.h"
#include "support/host_harness.h"
#include "text/string_limits.h"
#include "text/string_pools.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// What the string runtime holds while the program waits at the file-name prompt. The program
// thread keeps polling for keys meanwhile (each poll a short-lived temporary), so every figure
// is the smallest of several looks.
struct pool_sample {
    std::size_t heap_size = 0;
    uint32_t descriptors_in_use = 0;
    uint32_t temporaries = 0;
    uint32_t low_used = 0;
    long resident_kb = 0;
};

long resident_kb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

pool_sample sample_pools() {
    pool_sample s{~std::size_t{0}, ~0u, ~0u, ~0u, 0};
    for (int look = 0; look < 20; ++look) {
        const string_pools_t& p = string_pool_state();
        const auto blocks = static_cast<uint32_t>(p.descriptor_blocks.size());
        const uint32_t handed_out =
            (blocks == 0 ? 0 : (blocks - 1) * descriptors_per_block) + p.block_handed_out;
        s.heap_size = std::min(s.heap_size, p.heap_size);
        s.descriptors_in_use = std::min(s.descriptors_in_use, handed_out - p.free_count);
        s.temporaries = std::min(s.temporaries, p.temp_next);
        s.low_used = std::min(s.low_used, p.low_used);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    s.resident_kb = resident_kb();
    return s;
}

} // namespace

TEST(session_memory_test, ten_tables_keep_the_string_pools_and_the_resident_size_flat) {
    enter_table_folder();
    generate_table("zenith.txt", {"--pattern", "zenith"});
    generate_table("commas.txt", {"--pattern", "horizon", "--comma"});
    generate_table("crlf.txt", {"--pattern", "isotropic", "--crlf", "--efficiency", "0.8"});
    const char* const names[] = {"zenith.txt", "commas.txt", "crlf.txt"};

    host_harness run(&calculator_main);
    enter_temperatures("50", "290");

    std::vector<pool_sample> samples;
    for (int table = 0; table < 10; ++table) {
        SCOPED_TRACE(table);
        type_line(names[table % 3]);
        ASSERT_NE(wait_for_text("Alpha (deg.)", 180s), 0) << page_dump();
        ASSERT_NE(wait_for_row(" Press any key to continue!"), 0) << page_dump();
        press(' ');
        ASSERT_EQ(wait_for_text("Enter FFTab's file name"), 2) << page_dump();
        samples.push_back(sample_pools());
        const pool_sample& s = samples.back();
        std::printf("after table %2d: resident %6ld kB, string heap %zu bytes, %u strings, "
                    "%u temporaries, low pool %u bytes\n",
                    table + 1, s.resident_kb, s.heap_size, s.descriptors_in_use, s.temporaries,
                    s.low_used);
    }

    // The first table sizes the pools; every later one leaves them as it found them.
    const pool_sample& steady = samples[1];
    for (std::size_t k = 2; k < samples.size(); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(samples[k].heap_size, steady.heap_size);
        EXPECT_EQ(samples[k].descriptors_in_use, steady.descriptors_in_use);
        EXPECT_EQ(samples[k].temporaries, steady.temporaries);
        EXPECT_EQ(samples[k].low_used, steady.low_used);
    }
    // Eight more tables (each reads 65,893 lines) may not add a single megabyte. AddressSanitizer
    // keeps freed blocks in quarantine, so only the plain build can tell.
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(samples.back().resident_kb - steady.resident_kb, 1024)
        << "resident size grew from " << steady.resident_kb << " kB to "
        << samples.back().resident_kb << " kB";
#endif
    ::testing::Test::RecordProperty("resident_kb_after_table_2",
                                    std::to_string(steady.resident_kb));
    ::testing::Test::RecordProperty("resident_kb_after_table_10",
                                    std::to_string(samples.back().resident_kb));
}
