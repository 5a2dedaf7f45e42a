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

#include "calculator/calculator_main.h"
#include "support/calculator_session.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;

TEST(results_page, DISABLED_print) {
    const char* table = std::getenv("TERVALA_PAGE_TABLE");
    const char* sky = std::getenv("TERVALA_PAGE_SKY");
    const char* earth = std::getenv("TERVALA_PAGE_EARTH");
    const char* out_path = std::getenv("TERVALA_PAGE_OUT");
    ASSERT_TRUE(table && sky && earth && out_path) << "TERVALA_PAGE_* not set";
    host_harness host(&calculator_main);
    ASSERT_NE(wait_for_row(" Enter   Sky Temperature (K)?"), 0) << page_dump();
    type_line(sky);
    ASSERT_NE(wait_for_row(" Enter Earth Temperature (K)?"), 0) << page_dump();
    type_line(earth);
    ASSERT_NE(wait_for_row(" Enter FFTab's file name  _ _ _ .txt?"), 0) << page_dump();
    type_line(table);
    ASSERT_NE(wait_for_row(" Press any key to continue!", std::chrono::seconds(60)), 0)
        << page_dump();
    std::ofstream out(out_path, std::ios::binary);
    for (int row = 1; row <= 25; ++row)
        out << page_row(row) << '\n';
    for (int row = 1; row <= 25; ++row) {
        for (int colour : row_colours(row))
            out << "0123456789ABCDEF"[colour];
        out << '\n';
    }
    ASSERT_TRUE(out.good());
}
