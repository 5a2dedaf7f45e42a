// The result sets of one input file: one for a far-field table (on any grid it may have), one per
// pattern of the other inputs (one per frequency of a sweep). The format is told by the file's
// content, whatever its name: nec2c output, a FEKO far-field file, an HFSS .ffd file, openEMS
// nf2ff results (HDF5), plain columns, or else a far-field table. Each input is read once into
// patterns, and each pattern evaluated once; files other than tables are read as streams of
// lines, so a file of any size costs a few patterns at a time.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern.h"
#include "report/evaluation/set_evaluation.h"
#include "report/input/report_files.h"
#include "report/model/report_settings.h"
#include "report/model/table_report.h"

namespace tervala {

// What a worker keeps from one file to the next.
struct report_storage {
    file_buffer bytes;             // a far-field table's bytes
    std::vector<char> line_buffer; // the chunks of a file read line by line
    pattern grid;                  // a far-field table's pattern
    evaluation_storage evaluation;
};

// One pattern of an input as the report takes it (gains made of directivity and fields with the
// settings' efficiency and integration rule), or why there is none.
struct input_pattern {
    report_status status = report_status::ok; // ok, malformed or resolution
    std::string message;                      // why there is no pattern
    const pattern* grid = nullptr;            // the pattern, when ok
    double frequency_mhz = 0;                 // its frequency (0 when the input gives none)
    bool from_nec = false;                    // read from a nec2c output
    const char* source = "far-field table";   // what the input is, in words
    bool scaled = false; // the gains are directivity times the settings' efficiency
};
using pattern_take = std::function<void(const input_pattern&)>;

// Hands the patterns of input file `name` to `take` in order. False when the file cannot be
// opened or read, with `reason`: what was handed over before then is not the whole file.
bool read_input_patterns(const std::string& name, const report_settings& settings,
                         report_storage& storage, const pattern_take& take, std::string& reason);
// The same for a file's bytes already in memory.
void read_input_patterns_from_bytes(std::string_view bytes, const report_settings& settings,
                                    report_storage& storage, const pattern_take& take);

std::vector<table_report> make_result_sets(const std::string& name, const report_settings& settings,
                                           report_storage& storage);
// The same for a file's bytes already in memory.
std::vector<table_report> make_result_sets_from_bytes(const std::string& name,
                                                      std::string_view bytes,
                                                      const report_settings& settings,
                                                      report_storage& storage);

} // namespace tervala
