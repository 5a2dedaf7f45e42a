// The sky-table reader fed any bytes: it either refuses them with a line and a reason, or gives
// a profile that rises from 0 to 90 degrees with temperatures in range, whose interpolation
// stays between its neighbouring points everywhere.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "analysis/noise_integration.h"
#include "analysis/sky_table.h"
#include "fuzz_input.h"

using namespace tervala;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fuzz_input in(data, size);
    const std::string_view bytes = in.rest();
    sky_profile sky;
    const sky_table_result r = read_sky_table(bytes, highest_temperature_k, sky);
    if (!r.ok) {
        FUZZ_CHECK(!r.reason.empty() && r.line >= 0);
        return 0;
    }
    FUZZ_CHECK(r.line == 0 && r.reason.empty());
    FUZZ_CHECK(!sky.t_k.empty() && sky.t_k.size() == sky.elevation_deg.size());
    FUZZ_CHECK(sky.elevation_deg.front() == 0 && sky.elevation_deg.back() == 90);
    for (std::size_t k = 0; k < sky.t_k.size(); ++k) {
        FUZZ_CHECK(sky.t_k[k] >= 0 && sky.t_k[k] <= highest_temperature_k);
        if (k > 0) FUZZ_CHECK(sky.elevation_deg[k] > sky.elevation_deg[k - 1]);
    }
    for (int tenth = -10; tenth <= 910; tenth += 7) {
        const double e = tenth / 10.0, t = sky.at(e);
        std::size_t upper = 0;
        while (upper + 1 < sky.t_k.size() && sky.elevation_deg[upper] < e)
            ++upper;
        const double a = sky.t_k[upper == 0 ? 0 : upper - 1], b = sky.t_k[upper];
        FUZZ_CHECK(std::isfinite(t) && t >= std::fmin(a, b) - 1e-6 * std::fabs(a) &&
                   t <= std::fmax(a, b) + 1e-6 * std::fabs(b));
    }
    return 0;
}
