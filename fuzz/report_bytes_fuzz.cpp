// tervala-report's path from a file's bytes to a table's report, fed the input's bytes as the
// file: the format told by the content, the nec2c reader (angles and gains that are no numbers,
// overlong words and lines, patterns cut short), the FEKO, HFSS, nf2ff and column readers (their
// seeds small patterns on a 15-degree grid), the far-field reader's early exits, line breaks of
// every kind and Ctrl-Z. Every run must end in one of the report's outcomes and keep its
// promises (report_check.h). Small inputs run fast; whole tables are report_table_fuzz's part.
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "report/evaluation/result_sets.h"
#include "report_check.h"

using namespace tervala;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fuzz_input in(data, size);
    const auto t_sky = static_cast<float>(in.value<uint16_t>());
    const auto t_earth = static_cast<float>(in.value<uint16_t>());
    const std::string_view bytes = in.rest();
    fuzz::checked_result_sets(bytes, t_sky, t_earth);
    return 0;
}
