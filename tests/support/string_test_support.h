// Shared helpers for tests of the string runtime: a fresh runtime per test and readers for text
// and near records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "services/runtime_error.h"
#include "text/rt_string.h"
#include "text/string_pools.h"

namespace tervala::testing {

// Each test starts from a freshly started string runtime and a clear error state.
struct fresh_strings : ::testing::Test {
    void SetUp() override {
        strings_shutdown();
        strings_startup();
        error_state = {};
    }
    void TearDown() override { strings_shutdown(); }
};

inline std::string text_of(const rt_string* s) {
    return std::string(string_view_of(s));
}

// A permanent heap string holding text.
inline rt_string* permanent_string(const std::string& text) {
    rt_string* s = string_new(static_cast<uint32_t>(text.size()), false);
    if (!text.empty()) std::memcpy(s->data, text.data(), text.size());
    return s;
}

// A temporary heap string holding text.
inline rt_string* temporary_string(const std::string& text) {
    rt_string* s = string_new(static_cast<uint32_t>(text.size()), true);
    if (!text.empty()) std::memcpy(s->data, text.data(), text.size());
    return s;
}

struct near_record_fields {
    uint16_t length;
    uint16_t offset;
};

inline near_record_fields read_near_record(const rt_string* s) {
    const uint8_t* r = s->near_record;
    return {static_cast<uint16_t>(r[0] | r[1] << 8), static_cast<uint16_t>(r[2] | r[3] << 8)};
}

inline std::size_t heap_offset(const rt_string* s) {
    return static_cast<std::size_t>(s->data - string_pool_state().heap);
}

inline uint16_t low_offset(const rt_string* s) {
    return static_cast<uint16_t>(s->data - low_segment());
}

} // namespace tervala::testing
