// Input files into result sets: the format told by the first bytes, far-field tables read whole,
// everything else as a stream.
#include "report/evaluation/result_sets.h"

#include <algorithm>
#include <memory>

#include "analysis/table_reader.h"
#include "core/runtime_error.h"
#include "report/input/column_reader.h"
#include "report/input/ffd_reader.h"
#include "report/input/ffe_reader.h"
#include "report/input/field_gains.h"
#include "report/input/nec_output.h"
#include "report/input/nf2ff_reader.h"
#include "report/model/calculator_lines.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

// Every format shows itself within its first lines: far less than this many bytes.
constexpr std::int64_t head_window = 64 << 10;

enum class input_format { table, nec2c, feko, hfss, nf2ff, columns };

input_format format_of(std::string_view head) {
    if (is_hdf5(head)) return input_format::nf2ff;
    if (has_nec_banner(head)) return input_format::nec2c;
    if (is_ffe(head)) return input_format::feko;
    if (is_ffd(head)) return input_format::hfss;
    if (is_columns(head)) return input_format::columns;
    return input_format::table;
}

// What each format is, in words.
const char* source_of(input_format format) {
    switch (format) {
    case input_format::nec2c:
        return "nec2c output";
    case input_format::feko:
        return "FEKO far-field file";
    case input_format::hfss:
        return "HFSS far-field file";
    case input_format::nf2ff:
        return "openEMS nf2ff results";
    case input_format::columns:
        return "columns";
    case input_format::table:
        break;
    }
    return "far-field table";
}

// What a message of each format starts with.
std::string_view format_name(input_format format) {
    switch (format) {
    case input_format::feko:
        return "FEKO far field: ";
    case input_format::hfss:
        return "HFSS far field: ";
    case input_format::nf2ff:
        return "openEMS nf2ff: ";
    case input_format::columns:
        return "columns: ";
    case input_format::table:
    case input_format::nec2c:
        break;
    }
    return "";
}

table_report failed(const std::string& name, report_status status, std::string message) {
    table_report r;
    r.name = name;
    r.status = status;
    r.message = std::move(message);
    return r;
}

std::string not_found_message(const std::string& reason) {
    return "The FF Table file has not been found! (" + reason + ")";
}

// A far-field table in memory, on any grid it may have.
void table_pattern(std::string_view bytes, report_storage& storage, const pattern_take& take) {
    const table_check check = read_table_pattern(bytes, storage.grid);
    input_pattern in;
    if (check.fault == table_fault::none) {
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
        in.status = report_status::malformed;
        in.message = "The file is not a far-field table (text whose lines 13 and 14, the first "
                     "data lines, hold an azimuth in columns 1-3 and a gain in columns 26-35), nor "
                     "nec2c output, a FEKO or HFSS far field, openEMS nf2ff results or columns "
                     "under a header row";
        return take(in);
    }
    in.message = table_fault_message(check.fault);
    if (check.fault == table_fault::too_short)
        in.message += " (fewer than 14 lines; the calculator reports error " +
                      std::to_string(error_number_of(error_code::input_past_end_of_file)) +
                      " at line " + std::to_string(calculator_line::of_short_table(check.step)) +
                      ")";
    in.status = check.fault == table_fault::not_one_degree ? report_status::resolution
                                                           : report_status::malformed;
    take(in);
}

// The patterns of a nec2c output's lines, fed by `feed` (false when the lines could not all be
// read). How many there were: none when the lines hold no radiation pattern after all.
template <class Feed> int32_t nec_patterns(const pattern_take& take, const Feed& feed, bool& read) {
    int32_t count = 0;
    nec_reader reader([&](nec_set& set) {
        input_pattern in;
        in.from_nec = true;
        in.source = source_of(input_format::nec2c);
        in.frequency_mhz = set.grid.frequency_mhz;
        if (set.fault == nec_fault::none) {
            in.grid = &set.grid;
        } else {
            in.status = set.fault == nec_fault::not_one_degree ? report_status::resolution
                                                               : report_status::malformed;
            in.message = "nec2c output: " + set.detail;
        }
        ++count;
        take(in);
    });
    read = feed(reader);
    if (read) reader.end();
    return count;
}

// What a reader of the other formats hands over, made gains and handed to `take`.
input_take patterns_to(input_format format, const report_settings& settings,
                       report_storage& storage, const pattern_take& take) {
    return [format, &settings, &storage, &take](input_set& set) {
        const bool scaled = set.values != pattern_values::gain_dbi;
        if (set.fault == input_fault::none)
            make_gains(set, settings.efficiency, settings.integration, storage.evaluation);
        input_pattern in;
        in.frequency_mhz = set.grid.frequency_mhz;
        in.source = source_of(format);
        in.scaled = scaled;
        if (set.fault == input_fault::none) {
            in.grid = &set.grid;
        } else {
            in.status = set.fault == input_fault::grid ? report_status::resolution
                                                       : report_status::malformed;
            in.message = std::string(format_name(format)) + set.detail;
        }
        take(in);
    };
}

// The patterns of a file in a text format other than nec2c's, fed by `feed` as often as the
// reader asks; false when the lines could not all be read.
template <class Feed>
bool text_patterns(input_format format, const report_settings& settings, report_storage& storage,
                   const pattern_take& take, const Feed& feed) {
    const input_take hand_over = patterns_to(format, settings, storage, take);
    std::unique_ptr<input_reader> reader;
    if (format == input_format::feko)
        reader = std::make_unique<ffe_reader>(hand_over);
    else if (format == input_format::hfss)
        reader = std::make_unique<ffd_reader>(hand_over);
    else
        reader = std::make_unique<column_reader>(hand_over);
    do {
        if (!feed(*reader)) return false;
        reader->end();
    } while (reader->again());
    return true;
}

// The lines of an open file, from its first line each time it is called.
struct file_feed {
    input_file& file;
    std::vector<char>& buffer;
    std::string& reason;
    template <class Reader> bool operator()(Reader& reader) const {
        file_lines lines(file, buffer);
        std::string_view line;
        while (lines.next(line))
            reader.line(line);
        reason = lines.reason();
        return !lines.failed();
    }
};

// The lines of bytes in memory.
struct bytes_feed {
    std::string_view all;
    template <class Reader> bool operator()(Reader& reader) const {
        text_lines lines(all);
        std::string_view line;
        while (lines.next(line))
            reader.line(line);
        return true;
    }
};

std::vector<table_report>
results_of(const std::string& name, const report_settings& settings, report_storage& storage,
           const std::function<bool(const pattern_take&, std::string&)>& read) {
    std::vector<table_report> sets;
    std::string reason;
    const bool whole = read(
        [&](const input_pattern& in) {
            table_report r = in.status == report_status::ok
                                 ? evaluate_pattern(name, *in.grid, settings, storage.evaluation)
                                 : failed(name, in.status, in.message);
            r.from_nec = in.from_nec;
            r.frequency_mhz = in.frequency_mhz;
            sets.push_back(std::move(r));
        },
        reason);
    if (!whole) return {failed(name, report_status::not_found, not_found_message(reason))};
    if (sets.size() > 1)
        for (table_report& r : sets)
            r.swept = true;
    return sets;
}

} // namespace

bool read_input_patterns(const std::string& name, const report_settings& settings,
                         report_storage& storage, const pattern_take& take, std::string& reason) {
    input_file file;
    if (!file.open(name, reason)) return false;
    // The first bytes tell the format.
    std::vector<char>& head = storage.line_buffer;
    head.resize(static_cast<std::size_t>(std::min(file.size(), head_window)));
    std::int64_t got = 0;
    while (got < static_cast<std::int64_t>(head.size())) {
        const std::int64_t n = file.read_at(got, head.data() + got,
                                            static_cast<std::int64_t>(head.size()) - got, reason);
        if (n < 0) return false;
        if (n == 0) break;
        got += n;
    }
    const input_format format = format_of({head.data(), static_cast<std::size_t>(got)});
    const file_feed feed{file, storage.line_buffer, reason};
    switch (format) {
    case input_format::nec2c: {
        bool read = false;
        if (nec_patterns(take, feed, read) > 0 || !read) return read;
        // The banner without a pattern: read as a table, which says what is wrong with it.
        break;
    }
    case input_format::nf2ff:
        read_nf2ff_file(name, patterns_to(format, settings, storage, take));
        return true;
    case input_format::feko:
    case input_format::hfss:
    case input_format::columns:
        return text_patterns(format, settings, storage, take, feed);
    case input_format::table:
        break;
    }
    switch (file.read_whole(storage.bytes, max_table_file_bytes, reason)) {
    case read_outcome::ok:
        table_pattern(storage.bytes.view(), storage, take);
        return true;
    case read_outcome::too_large: {
        input_pattern in;
        in.status = report_status::malformed;
        in.message = "The FF Table file is too large for a far-field table (" + reason + ")";
        take(in);
        return true;
    }
    case read_outcome::cannot_open:
        break;
    }
    return false;
}

void read_input_patterns_from_bytes(std::string_view bytes, const report_settings& settings,
                                    report_storage& storage, const pattern_take& take) {
    const input_format format = format_of(bytes.substr(0, head_window));
    const bytes_feed feed{bytes};
    switch (format) {
    case input_format::nec2c: {
        bool read = false;
        if (nec_patterns(take, feed, read) > 0) return;
        break;
    }
    case input_format::nf2ff:
        read_nf2ff_bytes(bytes, patterns_to(format, settings, storage, take));
        return;
    case input_format::feko:
    case input_format::hfss:
    case input_format::columns:
        text_patterns(format, settings, storage, take, feed);
        return;
    case input_format::table:
        break;
    }
    table_pattern(bytes, storage, take);
}

std::vector<table_report> make_result_sets(const std::string& name, const report_settings& settings,
                                           report_storage& storage) {
    return results_of(name, settings, storage, [&](const pattern_take& take, std::string& reason) {
        return read_input_patterns(name, settings, storage, take, reason);
    });
}

std::vector<table_report> make_result_sets_from_bytes(const std::string& name,
                                                      std::string_view bytes,
                                                      const report_settings& settings,
                                                      report_storage& storage) {
    return results_of(name, settings, storage, [&](const pattern_take& take, std::string&) {
        read_input_patterns_from_bytes(bytes, settings, storage, take);
        return true;
    });
}

} // namespace tervala
