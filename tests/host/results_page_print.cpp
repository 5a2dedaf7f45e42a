// Not a test of its own: the real-window session tests run this to learn, from a headless run,
// the page the calculator shows for a table. Set TERVALA_PAGE_TABLE (absolute path),
// TERVALA_PAGE_SKY, TERVALA_PAGE_EARTH and TERVALA_PAGE_OUT, and run
//   tervala_host_tests --gtest_also_run_disabled_tests --gtest_filter=results_page.*
// The file gets the 25 rows (code page 437 bytes), then 25 rows of foreground colours in hex.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/calculator_session.h"

using namespace tervala;
using namespace tervala::test;

TEST(results_page, DISABLED_print) {
    const char* table = std::getenv("TERVALA_PAGE_TABLE");
    const char* sky = std::getenv("TERVALA_PAGE_SKY");
    const char* earth = std::getenv("TERVALA_PAGE_EARTH");
    const char* out_path = std::getenv("TERVALA_PAGE_OUT");
    ASSERT_TRUE(table && sky && earth && out_path) << "TERVALA_PAGE_* not set";
    calculator_session s;
    s.enter_temperatures(sky, earth);
    s.type_line(table);
    ASSERT_EQ(s.wait_for_row(key_prompt, std::chrono::seconds(60)), 25) << s.page_dump();
    std::ofstream out(out_path, std::ios::binary);
    for (int row = 1; row <= 25; ++row)
        out << s.page_row(row) << '\n';
    for (int row = 1; row <= 25; ++row) {
        for (int colour : s.row_colours(row))
            out << "0123456789ABCDEF"[colour];
        out << '\n';
    }
    ASSERT_TRUE(out.good());
}
