// Readers of a text page's rows for tests.
#pragma once

#include <string>

#include "console/text_page.h"

namespace tervala::test {

// The character codes of a row (1-based), all columns.
std::string page_row_text(const text_page& page, int row);
// The row's text with trailing spaces removed.
std::string page_row_trimmed(const text_page& page, int row);

} // namespace tervala::test
