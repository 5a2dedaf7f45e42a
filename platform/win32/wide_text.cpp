// UTF-8 <-> UTF-16 by hand, so that the rules (what is malformed, what an unpaired surrogate
// becomes) are the same on every Windows version and can be tested anywhere.
#include "platform/win32/wide_text.h"

#include <cstdint>

namespace tervala::win32 {

namespace {

// A code point above U+FFFF becomes a surrogate pair; for U+1F600, 0x1F600 - 0x10000 = 0xF600
// gives 0xD800 + 0x3D = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
void append_utf16(std::wstring& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<wchar_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    }
}

// Decodes the code point at text[i] and moves i past it; none for a malformed sequence
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& i) {
    // The caller must keep i below text.size(); on a malformed sequence i is left where it was.
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length;
    char32_t c;
    char32_t smallest;
    // The lead byte's high bits give the length (110xxxxx two, 1110xxxx three, 11110xxx four); a
    // stray continuation byte or a lead of F8 or above falls to the rejection below.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut off at the end of the text is refused before any byte past it is read.
    if (text.size() - i < static_cast<std::size_t>(length)) return std::nullopt;
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // smallest rejects overlong forms: C0 80 decodes to 0, below 0x80. F4 90 80 80 decodes to
    // 0x110000 and is refused as past U+10FFFF.
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += static_cast<std::size_t>(length);
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

std::optional<std::wstring> utf8_to_wide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> c = next_code_point(text, i);
        // A 0 would cut the name short once it is passed on through c_str.
        if (!c || *c == 0) return std::nullopt;
        append_utf16(out, *c);
    }
    return out;
}

std::wstring display_text(std::string_view text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::optional<char32_t> c = next_code_point(text, i)) {
            append_utf16(out, *c);
        } else {
            // One bad sequence anywhere turns the whole text to Latin-1, dropping what was already
            // decoded.
            out.clear();
            for (const char byte : text)
                out.push_back(static_cast<wchar_t>(static_cast<uint8_t>(byte)));
            return out;
        }
    }
    return out;
}

std::string wide_to_utf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<char32_t>(static_cast<uint16_t>(text[i]));
        // A high surrogate followed by a low one joins into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            const auto low = static_cast<char32_t>(static_cast<uint16_t>(text[i + 1]));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A lone surrogate becomes U+FFFD, so the output is always well-formed UTF-8.
        append_utf8(out, unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : unit);
    }
    return out;
}

} // namespace tervala::win32
