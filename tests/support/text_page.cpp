// Readers of a text page's rows for tests.
#include "text_page.h"

namespace tervala::test {

std::string page_row_text(const text_page& page, int row) {
    std::string text;
    for (int col = 1; col <= page_columns; ++col)
        text.push_back(static_cast<char>(page.code_at(row, col)));
    return text;
}

std::string page_row_trimmed(const text_page& page, int row) {
    std::string text = page_row_text(page, row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace tervala::test
