// Text between the runtime's UTF-8 and the UTF-16 that Windows' own interfaces take.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tervala::win32 {

// UTF-8 as UTF-16; none when the bytes are not well-formed UTF-8 (no byte of such text can name
// a file) or hold a 0.
std::optional<std::wstring> utf8_to_wide(std::string_view text);

// UTF-8 as UTF-16 when well-formed, otherwise each byte as its Latin-1 character: for captions
// and messages, which must show something whatever the bytes are.
std::wstring display_text(std::string_view text);

// UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string wide_to_utf8(std::wstring_view text);

} // namespace tervala::win32
