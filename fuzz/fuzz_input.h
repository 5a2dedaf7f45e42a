// Reads structured values off the front of a fuzzer's input, and the check that stops a fuzz
// run when an invariant breaks. Header-only so that the libFuzzer build and the gcc replay
// build share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tervala::fuzz {

class fuzz_input {
  public:
    fuzz_input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return size_ == 0; }
    std::size_t remaining() const { return size_; }

    // A byte, or 0 once the input is used up.
    uint8_t byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }

    // A value made of the next sizeof(T) bytes (zero-padded when the input runs short).
    template <typename T> T value() {
        unsigned char raw[sizeof(T)] = {};
        const std::size_t n = size_ < sizeof(T) ? size_ : sizeof(T);
        if (n > 0) std::memcpy(raw, data_, n);
        data_ += n;
        size_ -= n;
        T v;
        std::memcpy(&v, raw, sizeof(T));
        return v;
    }

    // Up to n bytes as text.
    std::string_view text(std::size_t n) {
        if (n > size_) n = size_;
        const std::string_view t(reinterpret_cast<const char*>(data_), n);
        data_ += n;
        size_ -= n;
        return t;
    }

    // Text whose length is the next byte.
    std::string_view short_text() { return text(byte()); }

    std::string_view rest() { return text(size_); }

  private:
    const uint8_t* data_;
    std::size_t size_;
};

// Stops the run with a message: the fuzzer records the input that broke the invariant.
[[noreturn]] inline void invariant_broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

} // namespace tervala::fuzz

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) ::tervala::fuzz::invariant_broken(#cond, __FILE__, __LINE__);                 \
    } while (0)
