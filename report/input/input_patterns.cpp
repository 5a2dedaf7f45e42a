// Input files into patterns: one loop over the table of formats, far-field tables read whole,
// everything else as a stream.
#include "report/input/input_patterns.h"

#include <algorithm>
#include <memory>

#include "analysis/table_reader.h"
#include "core/runtime_error.h"
#include "report/input/field_gains.h"
#include "report/input/input_formats.h"
#include "report/input/input_frequency.h"
#include "report/input/reader_words.h"
#include "report/input/table_damage.h"
#include "report/model/calculator_lines.h"
#include "text/number_text.h"

namespace tervala {

namespace {

// A far-field table in memory, on any grid it may have.
void table_pattern(std::string_view bytes, input_storage& storage, const pattern_take& take) {
    storage.grid.notes.clear(); // the worker's grid holds the previous table's
    const table_check check = read_table_pattern(bytes, storage.grid);
    input_pattern in;
    if (check.fault == table_fault::none) {
        // Read as the calculator reads it; what it passes over without a word is said.
        for (std::string& warning :
             table_damage(bytes, static_cast<int32_t>(storage.grid.step_deg() + 0.5)))
            storage.grid.notes.push_back(std::move(warning));
        in.grid = &storage.grid;
        return take(in);
    }
    // A file that fails as a table but has no table's data lines where they begin is no table
    // at all, and no other input either: say so rather than what its wrong lines amount to. A
    // file too short to show its data lines keeps the calculator's message, unless it is binary
    // (a table is text: it holds no NUL byte).
    const bool no_table = check.fault == table_fault::too_short
                              ? bytes.substr(0, head_window).find('\0') != std::string_view::npos
                              : !has_table_layout(bytes);
    if (no_table) {
        in.status = exit_code::malformed;
        in.message = "The file is not a far-field table (text whose lines 13 and 14, the first "
                     "data lines, hold an azimuth in columns 1-3 and a gain in columns 26-35), nor "
                     "nec2c output, a FEKO or HFSS far field, openEMS nf2ff results or columns "
                     "under a header row";
        return take(in);
    }
    in.message = table_fault_message(check.fault);
    if (check.fault == table_fault::ends_in_blocks) {
        const int32_t step = table_step(bytes);
        const std::string stop = table_stop(bytes, is_grid_step(step) ? step : 1);
        if (!stop.empty()) in.message += " (" + stop + ")";
    }
    if (check.fault == table_fault::too_short)
        in.message += " (fewer than 14 lines; the calculator reports error " +
                      std::to_string(error_number_of(error_code::input_past_end_of_file)) +
                      " at line " + std::to_string(calculator_line::of_short_table(check.step)) +
                      ")";
    in.status = check.fault == table_fault::not_one_degree ? exit_code::grid : exit_code::malformed;
    take(in);
}

// What a reader hands over, made gains and handed to `take`; counted in `handed`.
input_take patterns_to(const input_format& format, const gain_rules& rules, input_storage& storage,
                       const pattern_take& take, int32_t& handed) {
    return [&format, &rules, &storage, &take, &handed](input_set& set) {
        const bool scaled = set.values != pattern_values::gain_dbi;
        if (set.fault == input_fault::none && !frequency_fault(set.grid.frequency_mhz).empty()) {
            set.fault = input_fault::malformed;
            set.detail = frequency_fault(set.grid.frequency_mhz);
        }
        if (set.fault == input_fault::none)
            make_gains(set, rules.efficiency, rules.efficiency_given, rules.integration,
                       storage.integration);
        input_pattern in;
        in.frequency_mhz = frequency_allowed(set.grid.frequency_mhz) ? set.grid.frequency_mhz : 0;
        in.format = format.name;
        in.source = format.words;
        in.scaled = scaled;
        if (set.fault == input_fault::none) {
            in.grid = &set.grid;
        } else {
            in.status = set.fault == input_fault::grid ? exit_code::grid : exit_code::malformed;
            in.message = std::string(format.prefix) + set.detail;
        }
        ++handed;
        take(in);
    };
}

// The lines of an open file, from its first line each time it is called. The first time, the
// buffer already holds the file's first `held` bytes. A reader stops being fed at its first
// refusal; a byte order mark before the first line is passed over.
struct file_feed {
    input_file& file;
    std::vector<char>& buffer;
    std::string& reason;
    std::size_t& held;
    bool operator()(input_reader& reader) const {
        file_lines lines(file, buffer, held);
        held = 0;
        std::string_view line;
        for (bool first = true; !reader.stopped() && lines.next(line); first = false)
            reader.line(first ? without_bom(line) : line);
        reason = lines.reason();
        return !lines.failed();
    }
};

// The patterns of a format read by lines, fed by `feed` as often as the reader asks. False when
// the lines could not all be read; `handed` counts the patterns handed over.
template <class Feed>
bool line_patterns(const input_format& format, const gain_rules& rules, input_storage& storage,
                   const pattern_take& take, const Feed& feed, int32_t& handed) {
    const std::unique_ptr<input_reader> reader =
        format.make_reader(patterns_to(format, rules, storage, take, handed));
    do {
        if (!feed(*reader)) return false;
        reader->end();
    } while (reader->again());
    return true;
}

} // namespace

bool read_input_patterns(const std::string& name, const gain_rules& rules, input_storage& storage,
                         const pattern_take& take, std::string& reason,
                         std::string_view& recognised) {
    recognised = {};
    input_file file;
    if (!file.open(name, reason)) return false;
    std::vector<char>& head = storage.line_buffer;
    if (!read_input_head(file, head, reason)) return false;
    const input_format& format = format_of({head.data(), head.size()});
    int32_t handed = 0;
    if (format.read_file != nullptr) {
        format.read_file(name, patterns_to(format, rules, storage, take, handed));
        return true;
    }
    if (format.make_reader != nullptr) {
        std::size_t held = head.size();
        const file_feed feed{file, storage.line_buffer, reason, held};
        if (!line_patterns(format, rules, storage, take, feed, handed)) {
            recognised = format.words;
            return false;
        }
        // A reader that found no pattern after all (nec2c's banner without one) leaves the file
        // to the table reader, which says what is wrong with it.
        if (handed > 0) return true;
    }
    return read_table_input(file, storage, take, reason);
}

std::string unused_efficiency_warning(double efficiency) {
    return "--efficiency " + shortest_text(efficiency) +
           " is not used: this input gives gains, which hold the antenna's losses already (the "
           "efficiency is for inputs of directivity or fields)";
}

bool read_input_head(input_file& file, std::vector<char>& head, std::string& reason) {
    head.resize(static_cast<std::size_t>(std::min(file.size(), head_window)));
    std::int64_t got = 0;
    while (got < static_cast<std::int64_t>(head.size())) {
        const std::int64_t n = file.read_at(got, head.data() + got,
                                            static_cast<std::int64_t>(head.size()) - got, reason);
        if (n < 0) return false;
        if (n == 0) break;
        got += n;
    }
    head.resize(static_cast<std::size_t>(got));
    return true;
}

bool read_table_input(input_file& file, input_storage& storage, const pattern_take& take,
                      std::string& reason) {
    switch (file.read_whole(storage.bytes, max_table_file_bytes, reason)) {
    case read_outcome::ok:
        table_pattern(storage.bytes.view(), storage, take);
        return true;
    case read_outcome::too_large: {
        input_pattern in;
        in.status = exit_code::malformed;
        in.message = "The file is too large for a far-field table (" + reason + ")";
        take(in);
        return true;
    }
    case read_outcome::cannot_open:
        break;
    }
    return false;
}

std::string unreadable_message(std::string_view recognised, const std::string& reason) {
    const std::string what = recognised.empty() ? "file" : std::string(recognised);
    return "The " + what + " cannot be read (" + reason + ")";
}

// A frequency the input gives (0 for none) that no result may carry: why, or empty. Each reader
// refuses it at its line; this holds for every format at once.
std::string frequency_fault(double mhz) {
    if (mhz == 0 || frequency_allowed(mhz)) return {};
    return "the frequency " + shortest_text(mhz) + " MHz; " + frequency_range_text();
}

} // namespace tervala
