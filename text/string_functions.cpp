#include "text/string_functions.h"

#include <cstring>

#include "services/runtime_error.h"

namespace tervala {

namespace {

void free_if_temporary(rt_string* s) {
    if (s->temporary) string_free(s);
}

// A temporary that owns heap text may be cut down in place.
bool reusable(const rt_string* s) {
    return s->temporary && !s->fixed_length && !s->read_only && !s->in_conventional;
}

// A new temporary holding n bytes of s from the 0-based offset; consumes s.
rt_string* copy_part(rt_string* s, int32_t offset, int32_t n) {
    rt_string* part = string_new(static_cast<uint32_t>(n), true);
    // Read s's data only now: making the new string may have compacted the heap.
    if (n != 0) std::memcpy(part->data, s->data + offset, n);
    free_if_temporary(s);
    return part;
}

} // namespace

rt_string* string_concat(rt_string* a, rt_string* b) {
    if (b->length == 0) return a;
    if (a->length == 0) return b;
    rt_string* joined = string_new(static_cast<uint32_t>(a->length + b->length), true);
    std::memcpy(joined->data, a->data, a->length);
    std::memcpy(joined->data + a->length, b->data, b->length);
    free_if_temporary(a);
    // The same temporary on both sides is freed once.
    if (b != a) free_if_temporary(b);
    return joined;
}

rt_string* string_chr(int32_t code) {
    if (code < 0 || code > 255) {
        rt_string* empty = string_new(0, true);
        raise_error(5);
        return empty;
    }
    rt_string* s = string_new(1, true);
    s->data[0] = static_cast<uint8_t>(code);
    return s;
}

rt_string* string_space(int32_t n) {
    if (n < 0) n = 0;
    rt_string* s = string_new(static_cast<uint32_t>(n), true);
    if (n != 0) std::memset(s->data, ' ', n);
    return s;
}

rt_string* string_left(rt_string* s, int32_t n) {
    if (n > s->length) n = s->length;
    if (n < 0) n = 0;
    if (n == s->length) return s;
    if (reusable(s)) {
        s->length = n;
        return s;
    }
    return copy_part(s, 0, n);
}

rt_string* string_right(rt_string* s, int32_t n) {
    if (n > s->length) n = s->length;
    if (n < 0) n = 0;
    if (n == s->length) return s;
    if (reusable(s)) {
        s->data += s->length - n;
        s->length = n;
        return s;
    }
    return copy_part(s, s->length - n, n);
}

rt_string* string_mid(rt_string* s, int32_t start, int32_t n, bool n_given) {
    // Wide arithmetic: start and n may be anywhere in the 32-bit range.
    int64_t from = start;
    int64_t count = n;
    int64_t length = s->length;
    if (n_given) {
        if (from <= 0) {
            count = count + from - 1;
            from = 1;
        }
        if (count <= 0 || from > length) {
            from = 1;
            count = 0;
        } else if (from + count > length) {
            count = length - from + 1;
        }
    } else {
        if (from <= 0) from = 1;
        count = length - from + 1;
        if (count <= 0) {
            from = 1;
            count = 0;
        }
    }
    if (from == 1 && count == length) return s;
    if (reusable(s)) {
        s->data += from - 1;
        s->length = static_cast<int32_t>(count);
        return s;
    }
    return copy_part(s, static_cast<int32_t>(from - 1), static_cast<int32_t>(count));
}

int32_t string_instr(int32_t start, const rt_string* s, const rt_string* pattern,
                     bool start_given) {
    if (!start_given) start = 1;
    if (s->length == 0) return 0;
    if (start <= 0) {
        start = 1;
        if (pattern->length == 0) return 0;
    }
    if (start > s->length) return 0;
    if (pattern->length == 0) return start;
    if (static_cast<int64_t>(start) + pattern->length - 1 > s->length) return 0;

    // Candidates are the places of the pattern's first byte; the rest is compared only there.
    const uint8_t* end = s->data + s->length;
    const uint8_t* last_fit = end - pattern->length; // last place the pattern still fits
    const uint8_t* at = s->data + (start - 1);
    while (at <= last_fit) {
        const void* found = std::memchr(at, pattern->data[0], static_cast<std::size_t>(end - at));
        if (found == nullptr) return 0;
        at = static_cast<const uint8_t*>(found);
        if (at > last_fit) return 0;
        if (std::memcmp(at + 1, pattern->data + 1, pattern->length - 1) == 0) {
            return static_cast<int32_t>(at - s->data) + 1;
        }
        ++at;
    }
    return 0;
}

int32_t string_equal(const rt_string* a, const rt_string* b) {
    if (a->length != b->length) return 0;
    if (a->length == 0 || std::memcmp(a->data, b->data, a->length) == 0) return -1;
    return 0;
}

int32_t string_not_equal(const rt_string* a, const rt_string* b) {
    return string_equal(a, b) == 0 ? -1 : 0;
}

} // namespace tervala
