// The result sets of several input files computed on worker threads and handed back in argument
// order.
//
// Workers run only the pure part (reading the file's bytes, parsing, weights, integration,
// picture formatting); nothing here touches the calculator's runtime (its file table and error
// state), which serves one program thread only.
//
// Short of resources the run goes on with less: a worker that cannot be started is done without;
// a worker whose table cannot get its memory frees its own and ends, and the calling thread
// computes that table again once it is alone. Only a table that cannot get its memory then fails,
// as exit_code::out_of_memory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/evaluation/result_sets.h"
#include "report/model/result_set.h"

namespace tervala {

// All cores of the machine (at least 1).
unsigned all_cores();

// The workers a run asked for and those it got.
struct worker_count {
    unsigned wanted = 0;
    unsigned started = 0;
    std::string why; // why the others could not be started
};

// Computes the report of every name with the batch tool's settings on min(workers, names)
// threads (0 = all cores; never more than the cores, which would only add memory). `deliver` runs
// on the calling thread for each report in the order of `names`, as soon as that report and all
// before it are done; a file gives one report per result set (one per frequency of a nec2c sweep),
// delivered in the file's order.
worker_count run_result_sets(const std::vector<std::string>& names, const report_settings& settings,
                             unsigned workers, const std::function<void(result_set&&)>& deliver);

} // namespace tervala
