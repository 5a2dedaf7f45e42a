// The rows of a run by direction: for each time, where the antenna points, the sidereal time,
// the pattern integrated over the sky there, and the angles to the Moon and the Sun. Pure: the
// map, the atmosphere and the pattern are prepared by the caller once per run.
#pragma once

#include <string>
#include <vector>

#include "analysis/pattern.h"
#include "analysis/system_noise.h"
#include "sky/atmosphere_path.h"
#include "sky/beam_sky.h"
#include "sky/cube_map.h"
#include "sky/disc_sources.h"
#include "sky/pointing.h"
#include "sky/site_time.h"

namespace tervala::sky {

struct sky_settings {
    site where;
    pointing point;                 // ignored for a pattern over a ground
    bool over_ground = false;       // the pattern is fixed to the site, not turned
    double azimuth_of_phi0_deg = 0; // where a fixed pattern's phi = 0 points
    bool boresight_given = false;   // else the pattern's maximum
    double boresight_theta_deg = 0;
    double boresight_phi_deg = 0;
    double roll_deg = 0;
    double frequency_mhz = 0; // for the Sun's disc
    double t_earth_k = 290;
    double moon_temperature_k = default_moon_temperature_k;
    bool has_solar_flux = false; // the Sun is a disc of this flux; else only warned of
    double solar_flux_sfu = 0;
};

struct sky_row {
    utc_time time;
    double lst_hours = 0;
    double point_azimuth_deg = 0; // the boresight (a fixed pattern: its maximum)
    double point_elevation_deg = 0;
    bool pointing_below_horizon = false; // the earth fills the beam: a warning
    double moon_separation_deg = 0;      // from the boresight
    double sun_separation_deg = 0;
    beam_sky beam;
    // With --point moon or sun: the source's part of T_pattern (the Sun's from its flux, or the
    // quiet Sun's without one), for the Y-factor.
    bool has_source = false;
    double source_k = 0;
    double cold_pattern_k = 0; // T_pattern without the source
};

// A pattern computed over a ground (theta 0 .. 90 only, or said to be over a ground by its
// input) stands fixed at the site; any other is turned onto the pointing.
bool stands_on_ground(const pattern& p);

class sky_run {
  public:
    sky_run(const pattern& p, const cube_map& map, const atmosphere_path& air,
            const sky_settings& settings);
    sky_row row_at(const utc_time& when) const;

  private:
    sky_settings settings_;
    const cube_map* map_;
    elevation_lookup air_;
    beam_nodes beam_;
    double boresight_theta_deg_, boresight_phi_deg_;
};

std::vector<sky_row> sky_series(const sky_run& run, const std::vector<utc_time>& times);

// The run's warnings: the pointing below the horizon, and without --solar-flux a quiet Sun
// that would add more than 1 K through the pattern.
std::vector<std::string> sky_warnings(const sky_settings& settings,
                                      const std::vector<sky_row>& rows);

// The on-source over cold-sky noise ratio in dB: T_sys with the source's share over T_sys
// without it, each T_total = (T_pattern - 290) x average gain + 290 (T_pattern when the average
// gain is above 0.999) plus the receiving system's noise.
double source_y_factor_db(double cold_pattern_k, double source_k, double average_gain,
                          const chain_noise& chain);

} // namespace tervala::sky
