// A run's rows by time.
#include "sky/sky_rows.h"

#include <cmath>

#include "sky/beam_orientation.h"
#include "sky/sky_instant.h"

namespace tervala::sky {

bool stands_on_ground(const pattern& p) {
    return p.hemisphere || p.environment == surroundings::over_ground;
}

// Only a pointer to `map` is kept, so the cube must outlive the run. The beam is prepared once
// here for every row. Without a given boresight, the pattern's maximum serves as the boresight.
sky_run::sky_run(const pattern& p, const cube_map& map, const atmosphere_path& air,
                 const sky_settings& settings)
    : settings_(settings), map_(&map), air_(air), beam_(prepare_beam(p)),
      boresight_theta_deg_(settings.boresight_given ? settings.boresight_theta_deg : p.max_theta()),
      boresight_phi_deg_(settings.boresight_given ? settings.boresight_phi_deg : p.max_phi()) {}

sky_row sky_run::row_at(const utc_time& when) const {
    sky_row row;
    row.time = when;
    sky_instant sky = instant_at(settings_.where, when);
    row.lst_hours = sky.lst_hours;

    mat3 to_local;
    vec3 boresight;
    // A fixed pattern is placed by the azimuth of its phi = 0 alone, and the pointing is ignored.
    // Otherwise the boresight comes from the pointing at this instant. The pattern is then turned
    // so that its boresight lands there, with the roll applied.
    if (settings_.over_ground) {
        to_local = fixed_to_site(settings_.azimuth_of_phi0_deg);
        boresight = to_local * pattern_direction(boresight_theta_deg_, boresight_phi_deg_);
    } else {
        const pointing& p = settings_.point;
        switch (p.kind) {
        case point_kind::az_el:
            boresight = local_direction(p.a_deg, p.b_deg);
            break;
        case point_kind::icrs:
            boresight = sky.icrs_to_local * spherical_direction(p.a_deg, p.b_deg);
            break;
        case point_kind::galactic:
            boresight = sky.galactic_to_local * spherical_direction(p.a_deg, p.b_deg);
            break;
        case point_kind::moon:
            boresight = sky.moon.local;
            break;
        case point_kind::sun:
            boresight = sky.sun.local;
            break;
        }
        to_local =
            turned_onto(boresight_theta_deg_, boresight_phi_deg_, boresight, settings_.roll_deg);
    }
    az_el pointed = az_el_of(boresight);
    row.point_azimuth_deg = pointed.azimuth_deg;
    row.point_elevation_deg = pointed.elevation_deg;
    // Only a negative elevation is flagged, so a boresight exactly on the horizon is not.
    row.pointing_below_horizon = pointed.elevation_deg < 0;
    row.moon_separation_deg = separation_deg(boresight, sky.moon.local);
    row.sun_separation_deg = separation_deg(boresight, sky.sun.local);

    sky_disc moon{sky.moon.local, sky.moon.radius_deg, settings_.moon_temperature_k};
    double mhz = settings_.frequency_mhz;
    // The Sun's radio disc is the optical radius widened by a frequency factor. Its brightness
    // comes from the given flux, or from the quiet Sun's flux at this frequency.
    double sun_radius = sky.sun.radius_deg * sun_radio_radius_factor(mhz);
    double sfu = settings_.has_solar_flux ? settings_.solar_flux_sfu : quiet_sun_flux_sfu(mhz);
    sky_disc sun{sky.sun.local, sun_radius, disc_brightness_k(sfu, mhz, sun_radius)};
    sky_scene scene;
    scene.map = map_;
    scene.air = &air_;
    scene.t_earth_k = settings_.t_earth_k;
    scene.moon = &moon;
    // At a frequency of 0 or below there is no Sun disc in the scene at all.
    scene.sun = mhz > 0 ? &sun : nullptr;
    scene.sun_counted = settings_.has_solar_flux;
    // The transpose of a rotation is its inverse, so this passes local to galactic.
    row.beam = integrate_beam(beam_, to_local, sky.galactic_to_local.transposed(), scene);

    // The Moon is always taken out of the cold pattern. The Sun is taken out only when its flux
    // was given, since otherwise `sun_counted` is false and `sun_k` only feeds the warning.
    if (!settings_.over_ground && settings_.point.kind == point_kind::moon) {
        row.has_source = true;
        row.source_k = row.beam.moon_k;
        row.cold_pattern_k = row.beam.t_pattern_k - row.beam.moon_k;
    } else if (!settings_.over_ground && settings_.point.kind == point_kind::sun) {
        row.has_source = true;
        row.source_k = row.beam.sun_k;
        row.cold_pattern_k = row.beam.t_pattern_k - (scene.sun_counted ? row.beam.sun_k : 0);
    }
    return row;
}

std::vector<sky_row> sky_series(const sky_run& run, const std::vector<utc_time>& times) {
    std::vector<sky_row> rows;
    // One row per time, in the order of `times`.
    rows.reserve(times.size());
    for (const utc_time& t : times)
        rows.push_back(run.row_at(t));
    return rows;
}

std::vector<std::string> sky_warnings(const sky_settings& settings,
                                      const std::vector<sky_row>& rows) {
    std::vector<std::string> warnings;
    // Each warning is given at most once, for the first row that shows it.
    for (const sky_row& r : rows) {
        if (r.pointing_below_horizon) {
            warnings.push_back("the pointing lies below the horizon at " + time_text(r.time) +
                               ": the earth fills the beam");
            break;
        }
    }
    if (!settings.has_solar_flux) {
        for (const sky_row& r : rows) {
            // Strictly above 1 K.
            if (r.beam.sun_k > 1) {
                warnings.push_back("a quiet Sun would add " + std::to_string(r.beam.sun_k) +
                                   " K at " + time_text(r.time) +
                                   " through the pattern: give --solar-flux SFU to count it");
                break;
            }
        }
    }
    return warnings;
}

double source_y_factor_db(double cold_pattern_k, double source_k, double average_gain,
                          const chain_noise& chain) {
    auto t_sys = [&](double t_pattern) {
        // The gain is compared as a float, so a double just below 0.999 that rounds up to 0.999f
        // or above also counts as lossless. With a gain of 0.5 and T_pattern 100 K, T_total is
        // (100 - 290) x 0.5 + 290 = 195 K.
        double t_total = static_cast<float>(average_gain) > 0.999f
                             ? t_pattern
                             : (t_pattern - 290) * average_gain + 290;
        return t_total + chain.t_behind;
    };
    // With cold 100 K, source 100 K, gain 1 and t_behind 100 K, the ratio is 300 / 200, about 1.76
    // dB.
    return 10 * std::log10(t_sys(cold_pattern_k + source_k) / t_sys(cold_pattern_k));
}

} // namespace tervala::sky
