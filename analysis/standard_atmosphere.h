// The reference atmospheres of ITU-R P.835-6 (12/2017): temperature, pressure and water vapour
// by height, with the site's own surface conditions where they are given. Pure.
#pragma once

#include <optional>

#include "analysis/gas_attenuation.h"

namespace tervala {

enum class reference_atmosphere {
    global,               // the mean annual global reference atmosphere (§ 1)
    low_latitude,         // § 2.1, latitudes below 22 degrees
    mid_latitude_summer,  // § 2.2, 22 to 45 degrees
    mid_latitude_winter,  //
    high_latitude_summer, // § 2.3, above 45 degrees
    high_latitude_winter, //
};

// What the user may change. Heights are above mean sea level.
struct atmosphere_settings {
    reference_atmosphere profile = reference_atmosphere::global;
    // The water-vapour density at sea level, g/m^3; the profile's own when absent. The whole
    // profile is scaled by it, as P.835 § 1.2 scales rho_0 (the global profile: 7.5 g/m^3).
    std::optional<double> water_vapour_g_m3;
    // The air at the site, P.835 giving no way to adjust a profile to it: the temperature is
    // shifted by the difference at the site, the shift falling linearly to nothing at the
    // tropopause; the pressure is multiplied by the ratio at the site raised to a power falling
    // linearly from 1 at the site to 0 at the tropopause. Above the tropopause the profile is
    // the reference's.
    std::optional<double> surface_temperature_k;
    std::optional<double> surface_pressure_hpa;
    double site_height_km = 0;
};

class standard_atmosphere {
  public:
    explicit standard_atmosphere(const atmosphere_settings& settings);
    // The air at `height_km` above mean sea level, 0 to 100 km.
    air_state at(double height_km) const;
    // The reference profile alone, before the site's adjustments.
    air_state reference_at(double height_km) const;
    // The height of the first tropopause, km: where the adjustments end.
    double tropopause_km() const { return tropopause_km_; }
    // The lowest height from the site up where the temperature is 273.15 K (the site's own
    // height when it is colder there), km.
    double zero_degree_isotherm_km() const;

  private:
    atmosphere_settings settings_;
    double tropopause_km_ = 0;
    double vapour_scale_ = 1;
    double temperature_shift_k_ = 0;
    double pressure_ratio_ = 1;
};

} // namespace tervala
