// The result sets of one input file: one per pattern its reader hands over (one for a far-field
// table, one per frequency of a sweep), each evaluated once as soon as it is read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/evaluation/set_evaluation.h"
#include "report/input/input_patterns.h"
#include "report/model/report_settings.h"
#include "report/model/result_set.h"

namespace tervala {

// What a worker keeps from one file to the next.
struct report_storage {
    input_storage input; // its integration storage is the evaluation's too
};

std::vector<result_set> make_result_sets(const std::string& name, const report_settings& settings,
                                         report_storage& storage);
// The same for a file's bytes already in memory.
std::vector<result_set> make_result_sets_from_bytes(const std::string& name, std::string_view bytes,
                                                    const report_settings& settings,
                                                    report_storage& storage);

} // namespace tervala
