// The sky by elevation through the layered atmosphere: the background above it (the cosmic
// background and the galactic noise) attenuated along each refracted ray, plus every layer's own
// emission, with rain and cloud as extra absorbers in the layers they fill. Pure.
//
// Every term is a noise temperature, P / (k B): the power per bandwidth a matched load would
// deliver, which is what G/T adds up. A body at physical temperature T radiates at frequency f
// the noise temperature (h f / k) / (exp(h f / k T) - 1), Planck's law over the Rayleigh-Jeans
// constant; it lies h f / 2k below T when h f << k T (Rayleigh-Jeans takes T itself). The two
// differ by more than 0.5 % where h f / k T > 0.01: for the 2.725 K background above 0.57 GHz,
// for air at 290 K above 60 GHz.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "analysis/gas_attenuation.h"
#include "analysis/refractive_path.h"
#include "analysis/sky_table.h"
#include "analysis/standard_atmosphere.h"

namespace tervala {

// The frequencies of the line-by-line sky, MHz. Below 1 GHz the equations of P.676-13 Annex 1 are
// evaluated at the real frequency, below the recommendation's own range (1 to 1 000 GHz); the
// oxygen's non-resonant (Debye) term then carries the attenuation. Outside the sky is refused.
inline constexpr double atmosphere_lowest_mhz = 10;
inline constexpr double atmosphere_highest_mhz = 1e6;
bool atmosphere_frequency_ok(double frequency_mhz);

// The noise temperature, K, of a black body at `physical_k` and `frequency_mhz` (see above).
double noise_temperature_k(double physical_k, double frequency_mhz);

// The galactic term above the atmosphere. Without a temperature: the median galactic noise of
// ITU-R P.372 (galactic_temperature_k in itu_sky.h; given for frequencies up to about
// 100 MHz and a vertical antenna). With one: that temperature at every frequency, or scaled as
// T (f / F)^beta when a reference frequency F is given.
struct galactic_background {
    std::optional<double> temperature_k;
    double reference_mhz = 0; // 0: the temperature at every frequency
    double spectral_index = -2.55;
};

// The cosmic background's noise temperature (2.725 K thermodynamic) plus the galactic term.
double background_noise_temperature_k(double frequency_mhz, const galactic_background& galactic);

// Rain and cloud on the path.
struct precipitation {
    double rain_rate_mm_h = 0;        // R_0.01; 0: no rain
    double polarisation_tau_deg = 45; // circular
    // h_R above sea level; without it P.839-4 eq. 1, h_0 + 0.36 km, over the 0 degree C
    // isotherm h_0 of the atmosphere in use (P.839-4 reads h_0 from its map of the world).
    std::optional<double> rain_height_km;
    double latitude_deg = 36;      // P.618's chi = 0 from 36 degrees
    double cloud_liquid_kg_m2 = 0; // L; 0: no cloud
    bool any() const { return rain_rate_mm_h > 0 || cloud_liquid_kg_m2 > 0; }
};

struct sky_conditions {
    bool atmosphere = true; // false: the background alone
    atmosphere_settings air;
    galactic_background galactic;
    precipitation rain;
};

// The cloud fills 1 km centred on the 0 degree C isotherm (P.840-8 evaluates its K_l at
// 273.15 K and gives no height); it starts no lower than the site.
inline constexpr double cloud_thickness_km = 1;

// One sky at one frequency, at the model's elevations.
struct sky_at_elevations {
    double background_k = 0;                // above the atmosphere
    std::vector<double> clear_k;            // the sky's noise temperature, clear air
    std::vector<double> clear_transmission; // of the whole clear path, e^-tau
    std::vector<double> rain_k;             // with rain and cloud; empty without them
};

// Everything that does not depend on frequency, made once per run: the layers, their lines'
// strengths and widths, and the rays for every elevation of the profile.
class atmosphere_sky_model {
  public:
    explicit atmosphere_sky_model(const sky_conditions& conditions);

    // The elevations of every profile (degrees, 0 to 90, rising): dense near the horizon, where
    // the sky changes fastest, and including 0, 1, 2, 5, 10, 30 and 90.
    std::span<const double> elevations_deg() const { return elevations_; }
    // The sky at `frequency_mhz` (atmosphere_frequency_ok).
    sky_at_elevations sky(double frequency_mhz) const;
    // The same as profiles to interpolate; `rain` picks the rain-and-cloud sky.
    sky_profile profile(const sky_at_elevations& s, bool rain) const;

    double rain_height_km() const { return rain_height_km_; }
    double zero_degree_isotherm_km() const { return isotherm_km_; }
    std::span<const atmosphere_layer> layers() const { return layers_; }

  private:
    sky_conditions conditions_;
    std::vector<double> elevations_;
    std::vector<atmosphere_layer> layers_;
    std::vector<gas_lines> lines_;
    std::vector<double> physical_k_;
    std::vector<double> cloud_density_g_m3_; // liquid per layer
    std::vector<bool> under_rain_;
    ray_paths rays_;
    double rain_height_km_ = 0;
    double isotherm_km_ = 0;
};

} // namespace tervala
