// Sampling an atmosphere's path figures by the sine of elevation.
#include "sky/atmosphere_path.h"

#include <cmath>

#include "sky/rotation.h"

namespace tervala::sky {

elevation_lookup::elevation_lookup(const atmosphere_path& path)
    : transmission_(samples), emission_(samples) {
    for (int32_t k = 0; k < samples; ++k) {
        // z runs in steps of 1/4,095, and k = 4,095 gives exactly 1. For example, k = 2,048 gives
        // z of about 0.50012, an elevation of about 30 degrees.
        double z = static_cast<double>(k) / (samples - 1);
        path_figures p = path.along(std::asin(std::min(z, 1.0)) / degree);
        transmission_[static_cast<std::size_t>(k)] = p.transmission;
        emission_[static_cast<std::size_t>(k)] = p.emission_k;
        // One sample that blocks or emits anything is enough to make the table not transparent.
        if (p.transmission != 1 || p.emission_k != 0) transparent_ = false;
    }
}

} // namespace tervala::sky
