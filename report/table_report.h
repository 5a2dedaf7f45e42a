// The whole computation for one table of a batch run: the file's bytes, the table (a far-field
// table or a nec2c output file), the average gain and loss temperature, the 19 tilts and the
// lines of the results screen. Everything here is pure apart from reading the file, so reports
// of several tables can be computed on worker threads at the same time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/noise_integration.h"
#include "analysis/results_report.h"
#include "report/report_files.h"
#include "report/result_extras.h"

namespace tervala {

inline constexpr int32_t tilt_count = tilt_last / tilt_step + 1; // 19 rows

// Outcomes of one table, with the exit code the batch tool returns for them.
enum class report_status : int32_t {
    ok = 0,
    not_found = 3,   // the file cannot be opened or read, or is no regular file
    malformed = 4,   // too short or too large, cut off in the blocks, wrong last line, bad nec2c
    resolution = 5,  // not a 1-degree table
    computation = 6, // a logarithm of a non-positive value, or a result that is not finite (no G/T)
    out_of_memory = 8, // the memory the table needs could not be had, even with no other worker
};

struct tilt_result {
    int32_t alpha = 0;
    double sky_sum = 0;
    double earth_sum = 0;
    tilt_values values;
};

struct table_report {
    std::string name;
    report_status status = report_status::ok;
    std::string message;   // why the table has no (complete) report
    bool from_nec = false; // read from a nec2c output file
    float max_gain_db = 0;
    int32_t max_phi = 0;
    int32_t max_theta = 0;
    efficiency losses;
    std::vector<tilt_result> tilts; // the tilts computed, in order (all 19 when ok)
    std::vector<report_line> lines; // summary, header and rows, as the results screen
    result_extras extras;           // what the batch tool's options and sweeps add
};

// Storage for evaluating tables, owned by the caller and reused from one table to the next (a
// worker keeps one): the file's bytes, the gains and weights of 65,341 directions and the
// integration's sums. Empty until first used. Cells of a previous table are never read: a load that
// succeeds writes every cell the integration reads.
struct report_storage {
    file_buffer bytes;   // the table file's bytes
    large_block weights; // gain_db and cell_weight, cell_array_size each, uninitialised
    std::vector<double> column_sum, sky_sum, earth_sum;
};

// Reads and evaluates table `name` with the two temperatures (already validated).
table_report make_table_report(const std::string& name, float t_sky, float t_earth,
                               report_storage& storage);

// The same for a table already in memory (bytes of a far-field table or a nec2c output).
table_report make_table_report_from_bytes(const std::string& name, std::string_view bytes,
                                          float t_sky, float t_earth, report_storage& storage);

} // namespace tervala
