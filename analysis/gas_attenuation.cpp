// ITU-R P.676-13 Annex 1 § 1: line-by-line specific attenuation of the gases.
#include "analysis/gas_attenuation.h"

#include <cmath>

#include "analysis/p676_lines.h"
#include "analysis/portable_math.h"

namespace tervala {

// Worked example: 7.5 g/m³ at 288.15 K gives 7.5 × 288.15 / 216.7 ≈ 9.97 hPa.
double water_vapour_pressure_hpa(const air_state& air) {
    return air.water_vapour_g_m3 * air.temperature_k / 216.7;
}

gas_lines::gas_lines(const air_state& air) {
    const double e = water_vapour_pressure_hpa(air);
    // The dry pressure p is the total less the vapour pressure; the oxygen strengths and widths
    // use it, while the Debye width and the interference terms use the total p + e.
    const double p = air.pressure_hpa - e;
    // At T = 300 K, theta is 1, so every exp(a2 (1 - theta)) factor is 1 and every power of theta
    // is 1.
    const double theta = 300 / air.temperature_k;
    const double theta08 = portable::pow(theta, 0.8);
    dry_pressure_hpa_ = p;
    theta_ = theta;
    debye_width_ = 5.6e-4 * (p + e) * theta08; // eq. 9
    const double theta3 = theta * theta * theta;
    oxygen_.reserve(oxygen_lines().size());
    for (const oxygen_line& l : oxygen_lines()) {
        const double strength = l.a1 * 1e-7 * p * theta3 * portable::exp(l.a2 * (1 - theta));
        const double width = l.a3 * 1e-4 * (p * portable::pow(theta, 0.8 - l.a4) + 1.1 * e * theta);
        // Zeeman splitting (eq. 6b).
        const double zeeman = std::sqrt(width * width + 2.25e-6);
        const double interference = (l.a5 + l.a6 * theta) * 1e-4 * (p + e) * theta08;
        oxygen_.push_back({l.f0, strength, zeeman, interference});
    }
    water_vapour_.reserve(water_vapour_lines().size());
    const double theta35 = theta3 * std::sqrt(theta);
    for (const water_vapour_line& l : water_vapour_lines()) {
        const double strength = l.b1 * 1e-1 * e * theta35 * portable::exp(l.b2 * (1 - theta));
        const double width =
            l.b3 * 1e-4 * (p * portable::pow(theta, l.b4) + l.b5 * e * portable::pow(theta, l.b6));
        // Doppler broadening (eq. 6b).
        const double doppler =
            0.535 * width + std::sqrt(0.217 * width * width + 2.1316e-12 * l.f0 * l.f0 / theta);
        // Water-vapour lines carry no interference, so their shape in line_sum keeps only the
        // width terms.
        water_vapour_.push_back({l.f0, strength, doppler, 0});
    }
}

namespace {

// S_i F_i, the line shape of eq. 5 with its strength.
template <class Lines> double line_sum(const Lines& lines, double f) {
    double sum = 0;
    for (const auto& l : lines) {
        // The shape sums a resonance at +f0 (below) and its mirror at -f0 (above), scaled by f /
        // f0.
        const double below = l.f0 - f;
        const double above = l.f0 + f;
        const double w2 = l.width * l.width;
        const double shape = f / l.f0 *
                             ((l.width - l.interference * below) / (below * below + w2) +
                              (l.width - l.interference * above) / (above * above + w2));
        sum += l.strength * shape;
    }
    return sum;
}

} // namespace

gas_specific_attenuation gas_lines::at(double f) const {
    const double p = dry_pressure_hpa_;
    const double d = debye_width_;
    // The ratio f / d sets how far the Debye term has fallen off; at f = d it is halved.
    const double ratio = f / d;
    // The dry continuum: the Debye spectrum of oxygen and pressure-induced nitrogen (eq. 8).
    const double continuum =
        f * p * theta_ * theta_ *
        (6.14e-5 / (d * (1 + ratio * ratio)) +
         1.4e-12 * p * theta_ * std::sqrt(theta_) / (1 + 1.9e-5 * f * std::sqrt(f)));
    gas_specific_attenuation g;
    g.oxygen_db_km = 0.1820 * f * (line_sum(oxygen_, f) + continuum);
    g.water_vapour_db_km = 0.1820 * f * line_sum(water_vapour_, f);
    return g;
}

gas_specific_attenuation line_by_line_attenuation(double f_ghz, const air_state& air) {
    // This builds the line tables on each call; for many frequencies at one air state, construct
    // gas_lines once and call at() repeatedly.
    return gas_lines(air).at(f_ghz);
}

} // namespace tervala
