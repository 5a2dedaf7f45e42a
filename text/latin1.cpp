// Latin-1 to UTF-8.
#include "text/latin1.h"

namespace tervala {

// Each byte becomes one UTF-8 character, so the result holds between one and two bytes per input
// byte.
std::string latin1_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            // Bytes 0x80 to 0xFF take two bytes, a lead of 0xC2 or 0xC3 and a continuation: 0xE9
            // gives 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

} // namespace tervala
