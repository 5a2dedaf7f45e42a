// The input formats as one table of methods: each entry is an id, the name the outputs give it,
// what it is in words, a sniff of the file's first bytes and the way its patterns are read. The
// format of a file is the first entry whose sniff takes its first bytes; the far-field table,
// last, takes any. Nothing else tells formats apart: a new format is one entry.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "report/input/input_reader.h"

namespace tervala {

// Every format shows itself within its first bytes: far less than this many.
inline constexpr std::int64_t head_window = 64 << 10;

enum class format_id {
    fftab,
    nec2c,
    feko_ffe,
    hfss_ffd,
    cst_export,
    cst_ffs,
    openems_nf2ff,
    columns
};

struct input_format {
    format_id id;
    std::string_view name;   // as JSON's input_format gives it: "nec2c", "feko_ffe", ...
    std::string_view words;  // what the input is, in words: "FEKO far-field file"
    std::string_view prefix; // what its readers' messages start with: "FEKO far field: "
    bool (*sniff)(std::string_view head);
    // A reader of the file's lines (null for a format read whole), or the file read by its name
    // or its bytes (null for a format read by lines; the far-field table is read whole by the
    // caller, with the bounds of tables).
    std::unique_ptr<input_reader> (*make_reader)(input_take take);
    void (*read_file)(const std::string& name, const input_take& take);
    void (*read_bytes)(std::string_view bytes, const input_take& take);
};

// The format of a file whose first bytes (at most head_window of them) are `head`.
const input_format& format_of(std::string_view head);

} // namespace tervala
