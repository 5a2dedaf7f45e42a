// Helpers for tests that inspect the text page: a fresh start-up screen per test and readers
// of rows, cells and the cursor.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen_image.h"

namespace tervala::test {

// Fresh start-up screen and no pending error.
void reset_text_screen();

// The character codes of row (1-based) of page 0, all columns.
std::string page_row_text(int row);
// The row's text with trailing spaces removed.
std::string page_row_trimmed(int row);

uint8_t page_char(int row, int col);
uint8_t page_attribute(int row, int col);

} // namespace tervala::test
