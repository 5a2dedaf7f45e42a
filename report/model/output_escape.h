// Text from outside (table names, messages quoting a file) made safe for each output form: JSON
// strings, XML text, CSV fields and plain text lines. None of them lets a control character or
// a stray byte break the record it stands in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tervala {

// Length of the valid UTF-8 sequence starting at `at` (1 to 4), or 0 when the byte there does
// not begin one (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut
// short).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

// A JSON string literal: valid UTF-8 as it is, quote and backslash escaped, control characters
// as \u00XX, and every byte outside a valid sequence as U+FFFD.
std::string json_string(std::string_view text);

// XML character data (also good in a quoted attribute): markup characters as entities, control
// characters and the non-characters U+FFFE and U+FFFF as '?', invalid bytes as U+FFFD.
std::string xml_text(std::string_view text);

// A CSV field by RFC 4180: quoted, with quotes doubled, when it holds a comma, a quote or a line
// end.
std::string csv_field(std::string_view text);

// Text for one line of plain output: control characters (bytes below 0x20 and 0x7F) shown as
// \xNN, so that a name never splits or colours a line.
std::string visible_text(std::string_view text);

} // namespace tervala
