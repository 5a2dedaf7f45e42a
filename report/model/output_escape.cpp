// Escaping for the outputs: JSON strings and XML text as valid UTF-8, CSV fields, and names
// shown in messages with their control characters made visible.
#include "report/model/output_escape.h"

#include <cstdint>
#include <cstdio>

namespace tervala {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD

bool continuation(std::string_view text, std::size_t at, uint8_t low = 0x80, uint8_t high = 0xBF) {
    if (at >= text.size()) return false;
    const auto c = static_cast<uint8_t>(text[at]);
    return c >= low && c <= high;
}

bool is_control(uint8_t c) {
    return c < 0x20 || c == 0x7F;
}

std::string hex_escape(const char* format, uint8_t c) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, static_cast<unsigned>(c));
    return escape;
}

// Appends to `out` what `escape` makes of each well-formed UTF-8 sequence of `text` (given its
// first byte and the whole sequence), and U+FFFD for each byte that starts none.
template <typename Escape>
void escape_utf8(std::string_view text, std::string& out, Escape escape) {
    for (std::size_t k = 0; k < text.size();) {
        const std::size_t length = utf8_sequence_length(text, k);
        if (length == 0) {
            out += replacement;
            ++k;
            continue;
        }
        escape(static_cast<uint8_t>(text[k]), text.substr(k, length));
        k += length;
    }
}

} // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    const auto c = static_cast<uint8_t>(text[at]);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return continuation(text, at + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // E0 needs A0..BF after it (no overlong form), ED 80..9F (no surrogate).
        const uint8_t low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return continuation(text, at + 1, low, high) && continuation(text, at + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 needs 90..BF after it (no overlong form), F4 80..8F (at most U+10FFFF).
        const uint8_t low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return continuation(text, at + 1, low, high) && continuation(text, at + 2) &&
                       continuation(text, at + 3)
                   ? 4
                   : 0;
    }
    return 0;
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    escape_utf8(text, out, [&](uint8_t c, std::string_view sequence) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += hex_escape("\\u%04x", c);
        } else {
            out += sequence;
        }
    });
    return out + "\"";
}

std::string xml_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    escape_utf8(text, out, [&](uint8_t c, std::string_view sequence) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Control characters are not allowed in XML 1.0, not even as references.
            if (is_control(c) || sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF")
                out += '?';
            else
                out += sequence;
        }
    });
    return out;
}

std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string visible_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<uint8_t>(ch);
        if (is_control(c))
            out += hex_escape("\\x%02x", c);
        else
            out += ch;
    }
    return out;
}

} // namespace tervala
