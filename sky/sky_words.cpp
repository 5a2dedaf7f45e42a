// The words of the sky's options.
#include "sky/sky_words.h"

#include "text/decimal_word.h"

namespace tervala::sky {

bool number(std::string_view text, double& value) {
    return decimal_word(text, value);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        std::size_t at = text.find(separator, from);
        // A length of npos takes the rest of the text. So "a,,b" gives "a", "", "b"; "a," gives
        // "a", ""; and an empty text gives one empty field.
        parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

} // namespace tervala::sky
