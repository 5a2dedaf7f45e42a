// The programs' options take a value either as the next argument or after an equals sign:
// "--gain 3" and "--gain=3" mean the same.
#pragma once

#include <cstring>
#include <string_view>

namespace tervala {

struct option_argument {
    std::string_view name;          // "--gain" of "--gain=3"; a whole argument without "="
    const char* attached = nullptr; // "3" of "--gain=3" (the rest of the argument), else null
};

// Splits a long option's "=value" off; short options, "--" and other arguments stay whole.
inline option_argument split_option(const char* argument) {
    const std::string_view whole = argument;
    if (whole.size() > 2 && whole.starts_with("--")) {
        const std::size_t equals = whole.find('=');
        if (equals != std::string_view::npos)
            return {whole.substr(0, equals), argument + equals + 1};
    }
    return {whole, nullptr};
}

} // namespace tervala
