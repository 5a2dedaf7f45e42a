// Typed names to file-system names: Latin-1 characters in UTF-8.
#include <gtest/gtest.h>

#include "text/latin1.h"

using namespace tervala;

namespace {

TEST(latin1_to_utf8, ascii_stays_and_the_upper_half_takes_two_bytes) {
    struct row {
        const char* typed;
        const char* utf8;
    };
    const row rows[] = {
        {"table.txt", "table.txt"},
        {"t\xFCr.txt", "t\xC3\xBCr.txt"}, // ü
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"}, // no-break space, ÿ
        {"\x80", "\xC2\x80"},             // the first of the upper half
        {"", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        EXPECT_EQ(latin1_to_utf8(r.typed), r.utf8);
    }
}

} // namespace
