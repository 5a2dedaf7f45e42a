// The downwelling sky through the layered atmosphere of ITU-R P.676-13 Annex 1 § 2.2, with the
// rain of ITU-R P.838-3 / P.618-13 and the cloud of ITU-R P.840-8.
#include "analysis/atmosphere_sky.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/cloud_attenuation.h"
#include "analysis/itu_sky.h"
#include "analysis/portable_math.h"
#include "analysis/rain_attenuation.h"

namespace tervala {

namespace {

// Converts attenuation in dB to optical depth in nepers, about 0.2303 Np per dB, so that e^-tau is
// the power transmission.
constexpr double nepers_per_db = std::numbers::ln10 / 10;
constexpr double planck_over_boltzmann_k_per_mhz = 4.799243073366221e-5; // h / k, K per MHz

// Steps that are powers of two, so that every elevation is exact; between them linear
// interpolation stays within about 0.05 K of the traced sky (1.3 to 100 GHz, the global
// reference atmosphere).
std::vector<double> profile_elevations() {
    struct band {
        double to, step;
    };
    // Each band starts just above the previous band's end and includes its own end. The steps give
    // 32 elevations up to 2, then 24 up to 5, 20 up to 10, 40 up to 30 and 60 up to 90, so 177
    // with the 0.
    constexpr band bands[] = {{2, 1.0 / 16}, {5, 1.0 / 8}, {10, 0.25}, {30, 0.5}, {90, 1}};
    std::vector<double> e{0};
    double from = 0;
    for (const band& b : bands) {
        // Because the steps are powers of two, from + i * step lands exactly on b.to. The band's
        // end is therefore kept once, and the next band does not repeat it.
        for (int i = 1; from + i * b.step <= b.to; ++i)
            e.push_back(from + i * b.step);
        from = b.to;
    }
    return e;
}

// The layered sum for one ray: sum_n T_n (1 - e^-tau_n) prod_{m<n} e^-tau_m + T_bg prod e^-tau.
struct ray_sum {
    double t_k;
    double transmission;
};
// Layers are taken in span order, each one's emission dimmed by every layer before it, and the
// background by all of them. For example, two layers losing 0.1 each at 280 K and 250 K give 28 +
// 22.5 K, with 0.81 of a 3 K background, 2.43 K, added.
ray_sum integrate(std::span<const double> length_km, std::span<const double> nepers_km,
                  std::span<const double> noise_k, std::span<const double> extra_nepers_km,
                  double background_k) {
    double t = 0;
    double through = 1;
    for (std::size_t n = 0; n < length_km.size(); ++n) {
        // An empty extra span means clear air. Otherwise it must hold one entry per layer, which
        // is added to the gas.
        const double k = extra_nepers_km.empty() ? nepers_km[n] : nepers_km[n] + extra_nepers_km[n];
        // expm1 keeps 1 - e^-tau accurate for thin layers, where tau is far below 1.
        const double lost = -portable::expm1(-length_km[n] * k); // 1 - e^-tau_n
        t += noise_k[n] * lost * through;
        // This is through *= e^-tau_n, written through the same lost value.
        through -= through * lost;
    }
    return {t + background_k * through, through};
}

} // namespace

bool atmosphere_frequency_ok(double frequency_mhz) {
    return frequency_mhz >= atmosphere_lowest_mhz && frequency_mhz <= atmosphere_highest_mhz;
}

double noise_temperature_k(double physical_k, double frequency_mhz) {
    // This also returns 0 for a NaN temperature, since the negated comparison fails for NaN.
    if (!(physical_k > 0)) return 0;
    const double quantum_k = planck_over_boltzmann_k_per_mhz * frequency_mhz; // h f / k
    // expm1 keeps the ratio accurate when h f << k T, where the result tends to T - h f / 2k.
    return quantum_k / portable::expm1(quantum_k / physical_k);
}

double background_noise_temperature_k(double frequency_mhz, const galactic_background& g) {
    double galactic = 0;
    if (!g.temperature_k) {
        galactic = galactic_temperature_k(frequency_mhz);
    } else if (g.reference_mhz > 0) {
        galactic =
            *g.temperature_k * portable::pow(frequency_mhz / g.reference_mhz, g.spectral_index);
    } else {
        galactic = *g.temperature_k;
    }
    // The cosmic term goes through Planck's law, while the galactic term is added as given.
    return noise_temperature_k(cosmic_background_k, frequency_mhz) + galactic;
}

atmosphere_sky_model::atmosphere_sky_model(const sky_conditions& conditions)
    : conditions_(conditions), elevations_(profile_elevations()),
      rays_(std::span<const atmosphere_layer>{}, std::span<const double>{}) {
    // Without an atmosphere, the layers, rays, cloud and rain flags stay empty and the heights
    // stay 0. sky() tests the same flag before it reads any of them.
    if (!conditions.atmosphere) return;
    const standard_atmosphere air(conditions.air);
    const double site = conditions.air.site_height_km;
    layers_ = atmosphere_layers(air, site);
    lines_.reserve(layers_.size());
    // lines_, physical_k_, cloud_density_g_m3_ and under_rain_ are all indexed like layers_.
    for (const atmosphere_layer& l : layers_) {
        lines_.emplace_back(l.air);
        physical_k_.push_back(l.air.temperature_k);
    }
    rays_ = ray_paths(layers_, elevations_);
    isotherm_km_ = air.zero_degree_isotherm_km();
    rain_height_km_ = conditions.rain.rain_height_km ? *conditions.rain.rain_height_km
                                                     : tervala::rain_height_km(isotherm_km_);
    // With the isotherm at 3.2 km and the site at 0, the cloud spans 2.7 to 3.7 km. With the
    // isotherm at 0.3 km and the site at 0.1 km, it spans 0.1 to 1.1 km.
    const double cloud_bottom = std::max(site, isotherm_km_ - cloud_thickness_km / 2);
    const double cloud_top = cloud_bottom + cloud_thickness_km;
    // L kg/m^2 spread over the cloud's depth: L / depth(km) g/m^3.
    const double density = conditions.rain.cloud_liquid_kg_m2 / cloud_thickness_km;
    for (const atmosphere_layer& l : layers_) {
        // A layer counts wholly inside the cloud, or under the rain, by its midpoint. The cloud
        // interval is half-open at its top.
        const double middle = l.bottom_km + l.thickness_km / 2;
        cloud_density_g_m3_.push_back(middle >= cloud_bottom && middle < cloud_top ? density : 0);
        under_rain_.push_back(middle < rain_height_km_);
    }
}

sky_at_elevations atmosphere_sky_model::sky(double frequency_mhz) const {
    sky_at_elevations s;
    s.background_k = background_noise_temperature_k(frequency_mhz, conditions_.galactic);
    // This is also true for cloud alone, with a rain rate of 0.
    const bool rain = conditions_.rain.any();
    // Every elevation sees the background unattenuated, and rain_k copies clear_k so that it stays
    // the same length as the elevations.
    if (!conditions_.atmosphere) {
        s.clear_k.assign(elevations_.size(), s.background_k);
        s.clear_transmission.assign(elevations_.size(), 1);
        if (rain) s.rain_k = s.clear_k;
        return s;
    }
    const double f_ghz = frequency_mhz / 1000;
    const std::size_t layers = layers_.size();
    std::vector<double> gas(layers), noise(layers), cloud(layers), extra(layers);
    // K_l depends only on frequency here, so it is computed once rather than once per layer.
    const double liquid = cloud_specific_attenuation_coefficient(f_ghz, cloud_liquid_temperature_k);
    for (std::size_t n = 0; n < layers; ++n) {
        // Gas specific attenuation in dB/km becomes Np/km so that integrate can multiply it by km.
        gas[n] = lines_[n].at(f_ghz).total() * nepers_per_db;
        noise[n] = noise_temperature_k(physical_k_[n], frequency_mhz);
        cloud[n] = liquid * cloud_density_g_m3_[n] * nepers_per_db;
    }
    const precipitation& p = conditions_.rain;
    const double site = conditions_.air.site_height_km;
    for (std::size_t e = 0; e < elevations_.size(); ++e) {
        const ray_sum clear = integrate(rays_.lengths_km(e), gas, noise, {}, s.background_k);
        s.clear_k.push_back(clear.t_k);
        s.clear_transmission.push_back(clear.transmission);
        if (!rain) continue;
        // The rain's specific attenuation spread over the path below the rain height so that
        // the path holds P.618's A_0.01 (at 5 degrees and below, its reduction at 5 degrees).
        const double el = elevations_[e];
        // The rain term depends on elevation, so it is recomputed for each ray. With cloud alone
        // it is 0.
        const double rain_np_km =
            p.rain_rate_mm_h > 0
                ? rain_specific_attenuation(f_ghz, p.rain_rate_mm_h, el, p.polarisation_tau_deg) *
                      rain_path_reduction(f_ghz, p.rain_rate_mm_h, el, p.polarisation_tau_deg, site,
                                          rain_height_km_, p.latitude_deg) *
                      nepers_per_db
                : 0;
        // extra is overwritten in full for each elevation, so no value carries over from the
        // previous ray.
        for (std::size_t n = 0; n < layers; ++n)
            extra[n] = cloud[n] + (under_rain_[n] ? rain_np_km : 0);
        s.rain_k.push_back(integrate(rays_.lengths_km(e), gas, noise, extra, s.background_k).t_k);
    }
    return s;
}

sky_profile atmosphere_sky_model::profile(const sky_at_elevations& s, bool rain) const {
    sky_profile p;
    p.elevation_deg = elevations_;
    // With rain set on a sky that has no rain or cloud, rain_k is empty, and t_k comes out empty
    // beside the full elevation list.
    for (double t : rain ? s.rain_k : s.clear_k)
        p.t_k.push_back(static_cast<float>(t));
    return p;
}

} // namespace tervala
