// Typed text to file-system names: the keyboard gives characters 0-255 of Latin-1, the file
// system takes UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tervala {

// Each byte as the Latin-1 character it stands for, in UTF-8.
std::string latin1_to_utf8(std::string_view text);

} // namespace tervala
