// ITU-R P.676-13 Annex 1 § 2.2: layers, refractivity and ray tracing.
#include "analysis/refractive_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/portable_math.h"

namespace tervala {

double refractivity(const air_state& air) {
    const double e = water_vapour_pressure_hpa(air);
    const double p = air.pressure_hpa - e;
    const double t = air.temperature_k;
    return 77.6 * p / t + 72 * e / t + 3.75e5 * e / (t * t);
}

std::vector<atmosphere_layer> atmosphere_layers(const standard_atmosphere& air,
                                                double site_height_km) {
    std::vector<atmosphere_layer> layers;
    double bottom = site_height_km;
    for (int i = 1; bottom < atmosphere_top_km; ++i) {
        atmosphere_layer l;
        l.bottom_km = bottom;
        l.thickness_km =
            std::min(1e-4 * portable::exp((i - 1) / 100.0), atmosphere_top_km - bottom);
        l.air = air.at(bottom + l.thickness_km / 2);
        l.refractive_index = 1 + refractivity(l.air) * 1e-6;
        layers.push_back(l);
        bottom += l.thickness_km;
        // A sliver left under the top joins the last layer.
        if (atmosphere_top_km - bottom < 1e-9) break;
    }
    return layers;
}

ray_paths::ray_paths(std::span<const atmosphere_layer> layers,
                     std::span<const double> elevations_deg)
    : elevation_deg_(elevations_deg.begin(), elevations_deg.end()), layers_(layers.size()),
      length_km_(elevations_deg.size() * layers.size()) {
    for (std::size_t e = 0; e < elevation_deg_.size(); ++e) {
        // beta_1 = 90 degrees - elevation: the angle of the ray from the local vertical.
        const double beta1 = (90 - elevation_deg_[e]) * std::numbers::pi / 180;
        double r = earth_radius_km + (layers.empty() ? 0 : layers[0].bottom_km);
        // Bouguer's invariant n r sin(beta) gives sin(beta_n) in every layer at once
        // (the recursion of alpha_n and beta_n in § 2.2.1).
        const double invariant =
            (layers.empty() ? 1 : layers[0].refractive_index) * r * portable::sin(beta1);
        double* out = length_km_.data() + e * layers_;
        for (std::size_t n = 0; n < layers_; ++n) {
            const double delta = layers[n].thickness_km;
            const double s = std::min(1.0, invariant / (layers[n].refractive_index * r));
            const double c = std::sqrt(std::max(0.0, 1 - s * s)); // cos(beta_n), the ray rising
            // a_n = -r cos(beta) + 1/2 sqrt(4 r^2 cos^2(beta) + 8 r delta + 4 delta^2),
            // written without the cancellation of its two terms at high elevations.
            const double q = 2 * r * delta + delta * delta;
            out[n] = q / (r * c + std::sqrt(r * r * c * c + q));
            r += delta;
        }
    }
}

} // namespace tervala
