// The table of input formats.
#include "report/input/input_formats.h"

#include "report/input/column_reader.h"
#include "report/input/cst_reader.h"
#include "report/input/ffd_reader.h"
#include "report/input/ffe_reader.h"
#include "report/input/ffs_reader.h"
#include "report/input/nec_output.h"
#include "report/input/nf2ff_reader.h"
#include "report/input/reader_words.h"

namespace tervala {

namespace {

template <class Reader> std::unique_ptr<input_reader> make(input_take take) {
    return std::make_unique<Reader>(std::move(take));
}

bool any(std::string_view) {
    return true;
}

// HDF5 first: its binary header could hold any text. The far-field table takes what is left.
constexpr input_format formats[] = {
    {format_id::openems_nf2ff, "openems_nf2ff", "openEMS nf2ff results", "openEMS nf2ff: ", is_hdf5,
     nullptr, read_nf2ff_file, read_nf2ff_bytes},
    {format_id::nec2c, "nec2c", "nec2c output", "nec2c output: ", has_nec_banner, make<nec_reader>,
     nullptr, nullptr},
    {format_id::feko_ffe, "feko_ffe", "FEKO far-field file", "FEKO far field: ", is_ffe,
     make<ffe_reader>, nullptr, nullptr},
    {format_id::hfss_ffd, "hfss_ffd", "HFSS far-field file", "HFSS far field: ", is_ffd,
     make<ffd_reader>, nullptr, nullptr},
    {format_id::cst_ffs, "cst_ffs", "CST farfield source file", "CST farfield source: ", is_ffs,
     make<ffs_reader>, nullptr, nullptr},
    {format_id::cst_export, "cst_export", "CST far-field export", "CST far field: ", is_cst_export,
     make<cst_reader>, nullptr, nullptr},
    {format_id::columns, "columns", "columns", "columns: ", is_columns, make<column_reader>,
     nullptr, nullptr},
    {format_id::fftab, "fftab", "far-field table", "", any, nullptr, nullptr, nullptr},
};

} // namespace

std::span<const input_format> input_formats() {
    return formats;
}

const input_format& format_of(std::string_view bytes) {
    // A byte order mark is passed over by every reader but the far-field table's, which takes
    // what is left anyway; HDF5's signature is looked for where it stands.
    if (is_hdf5(bytes)) return formats[0];
    const std::string_view head = without_bom(bytes);
    for (const input_format& format : formats)
        if (format.sniff(head)) return format;
    return formats[std::size(formats) - 1];
}

} // namespace tervala
