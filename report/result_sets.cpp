// Input files into result sets: far-field tables read whole, nec2c outputs line by line.
#include "report/result_sets.h"

#include <algorithm>

#include "analysis/table_reader.h"
#include "core/runtime_error.h"
#include "report/calculator_lines.h"
#include "report/nec_output.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

// nec2c's banner stands in its first lines: far less than this many bytes.
constexpr std::int64_t nec_banner_window = 64 << 10;

// Builds a report that holds only the name, status and message; every failure of this file is made
// here, so a failed report always carries the input's name.
table_report failed(const std::string& name, report_status status, std::string message) {
    table_report r;
    r.name = name;
    r.status = status;
    r.message = std::move(message);
    return r;
}

// A far-field table in memory, on any grid it may have.
table_report table_result(const std::string& name, std::string_view bytes,
                          const report_settings& settings, report_storage& storage) {
    // The pattern is read into the worker's reused grid and evaluated only when the reader found
    // no fault.
    const table_check check = read_table_pattern(bytes, storage.grid);
    if (check.fault == table_fault::none)
        return evaluate_pattern(name, storage.grid, settings, storage.evaluation);
    std::string message(table_fault_message(check.fault));
    // A too-short table also gets the calculator's error number and the line it would stop at,
    // which depends on the grid step the reader found.
    if (check.fault == table_fault::too_short)
        message += " (fewer than 14 lines; the calculator reports error " +
                   std::to_string(error_number_of(error_code::input_past_end_of_file)) +
                   " at line " + std::to_string(calculator_line::of_short_table(check.step)) +
                   ")";
    // A grid other than one degree is a resolution failure; every other fault counts as a
    // malformed table.
    return failed(name,
                  check.fault == table_fault::not_one_degree ? report_status::resolution
                                                             : report_status::malformed,
                  std::move(message));
}

// The result sets of a nec2c output's lines, fed by `feed` (which returns false when the lines
// could not all be read). Empty when the lines hold no radiation pattern after all.
template <class Feed>
std::vector<table_report> nec_results(const std::string& name, const report_settings& settings,
                                      report_storage& storage, const Feed& feed) {
    std::vector<table_report> sets;
    // The reader calls this once per pattern it completes, so each frequency of a sweep becomes
    // its own report as soon as it is read; a faulty pattern still yields a report, its detail
    // prefixed with "nec2c output:".
    nec_reader reader([&](nec_set& set) {
        table_report r = set.fault == nec_fault::none
                             ? evaluate_pattern(name, set.grid, settings, storage.evaluation)
                             : failed(name,
                                      set.fault == nec_fault::not_one_degree
                                          ? report_status::resolution
                                          : report_status::malformed,
                                      "nec2c output: " + set.detail);
        // Set on failed reports too, so a failed frequency of a sweep still shows where it came
        // from and at which frequency.
        r.from_nec = true;
        r.frequency_mhz = set.grid.frequency_mhz;
        sets.push_back(std::move(r));
    });
    std::string reason;
    // When the lines could not all be read, any sets already made are dropped and replaced by one
    // not-found report, so a partly read file never gives partial results.
    if (!feed(reader, reason)) {
        sets.clear();
        sets.push_back(failed(name, report_status::not_found,
                              "The FF Table file has not been found! (" + reason + ")"));
        return sets;
    }
    reader.end();
    // Counted only after end(), so any set that end() delivers is included; more than one set
    // marks every set as part of a sweep, while a single pattern stays unswept.
    if (sets.size() > 1)
        for (table_report& r : sets)
            r.swept = true;
    return sets;
}

table_report too_large(const std::string& name, const std::string& reason) {
    return failed(name, report_status::malformed,
                  "The FF Table file is too large for a far-field table (" + reason + ")");
}

} // namespace

std::vector<table_report> make_result_sets(const std::string& name, const report_settings& settings,
                                           report_storage& storage) {
    input_file file;
    std::string reason;
    if (!file.open(name, reason))
        return {failed(name, report_status::not_found,
                       "The FF Table file has not been found! (" + reason + ")")};
    // The first lines tell nec2c output from a table.
    std::vector<char>& head = storage.line_buffer;
    // At most the banner window is read, fewer for a small file; this is the same buffer that
    // file_lines reuses later, so its contents are only valid until then.
    head.resize(static_cast<std::size_t>(std::min(file.size(), nec_banner_window)));
    std::int64_t got = 0;
    // read_at may return fewer bytes than asked, so it loops; a zero return ends early and leaves
    // got below head.size(), so only the bytes actually read are checked for the banner.
    while (got < static_cast<std::int64_t>(head.size())) {
        const std::int64_t n = file.read_at(got, head.data() + got,
                                            static_cast<std::int64_t>(head.size()) - got, reason);
        if (n < 0)
            return {failed(name, report_status::not_found,
                           "The FF Table file has not been found! (" + reason + ")")};
        if (n == 0) break;
        got += n;
    }
    if (has_nec_banner({head.data(), static_cast<std::size_t>(got)})) {
        std::vector<table_report> sets = nec_results(
            name, settings, storage, [&](nec_reader& reader, std::string& why) {
                // The file is read again from its start as lines, in chunks in the shared line
                // buffer.
                file_lines lines(file, storage.line_buffer);
                std::string_view line;
                while (lines.next(line))
                    reader.line(line);
                why = lines.reason();
                return !lines.failed();
            });
        if (!sets.empty()) return sets;
        // The banner without a pattern: read as a table, which says what is wrong with it.
    }
    // A table is read whole but capped at max_table_file_bytes; an oversized file is reported as
    // malformed, not as missing.
    switch (file.read_whole(storage.bytes, max_table_file_bytes, reason)) {
    case read_outcome::ok:
        return {table_result(name, storage.bytes.view(), settings, storage)};
    case read_outcome::too_large:
        return {too_large(name, reason)};
    case read_outcome::cannot_open:
        break;
    }
    return {failed(name, report_status::not_found,
                   "The FF Table file has not been found! (" + reason + ")")};
}

std::vector<table_report> make_result_sets_from_bytes(const std::string& name,
                                                      std::string_view bytes,
                                                      const report_settings& settings,
                                                      report_storage& storage) {
    // substr clamps to the data's length, so inputs shorter than the window are checked whole.
    if (has_nec_banner(bytes.substr(0, nec_banner_window))) {
        std::vector<table_report> sets =
            nec_results(name, settings, storage, [&](nec_reader& reader, std::string&) {
                text_lines lines(bytes);
                std::string_view line;
                while (lines.next(line))
                    reader.line(line);
                return true;
            });
        if (!sets.empty()) return sets;
    }
    // Without a banner, or with a banner but no pattern, the bytes are read as a far-field table,
    // whose reader then names the fault.
    return {table_result(name, bytes, settings, storage)};
}

} // namespace tervala
