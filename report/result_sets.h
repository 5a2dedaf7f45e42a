// The result sets of one input file: one for a far-field table (on any grid it may have), one per
// pattern of a nec2c output (one per frequency of a sweep). Each input is read once into a
// pattern, and each pattern evaluated once; a nec2c output is read as a stream of lines, so a
// file of any size costs one pattern at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern.h"
#include "report/report_files.h"
#include "report/report_settings.h"
#include "report/set_evaluation.h"
#include "report/table_report.h"

namespace tervala {

// What a worker keeps from one file to the next.
struct report_storage {
    file_buffer bytes;             // a far-field table's bytes
    std::vector<char> line_buffer; // the chunks of a file read line by line
    pattern grid;                  // a far-field table's pattern
    evaluation_storage evaluation;
};

std::vector<table_report> make_result_sets(const std::string& name, const report_settings& settings,
                                           report_storage& storage);
// The same for a file's bytes already in memory.
std::vector<table_report> make_result_sets_from_bytes(const std::string& name,
                                                      std::string_view bytes,
                                                      const report_settings& settings,
                                                      report_storage& storage);

} // namespace tervala
