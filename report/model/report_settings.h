// What a batch run computes, the same for every table.
#pragma once

#include <memory>

#include "analysis/atmosphere_sky.h"
#include "analysis/noise_integration.h"
#include "analysis/sky_table.h"
#include "analysis/sphere_integral.h"
#include "analysis/system_noise.h"

namespace tervala {

// How the sky/earth boundary tilts: the calculator's way (the boundary lowered by alpha on the
// azimuths facing 0 and raised on the others), or the horizon truly rotated by alpha about the
// 90/270 axis, a great circle.
enum class tilt_rule { stepped, rotated };

// A sky computed from a model instead of given: the line-by-line atmosphere (itu), or the
// approximate one of ITU-R P.676-10 Annex 2 (itu_annex2, analysis/itu_sky.h).
enum class sky_model { none, itu, itu_annex2 };

struct report_settings {
    float t_sky = 0; // the sky temperature; with a sky table, its value at elevation 0
    float t_earth = 0;
    // A sky temperature that varies with elevation; null for one temperature everywhere (a
    // sky table of one temperature is given as t_sky alone).
    const sky_profile* sky = nullptr;
    const receiving_chain* system = nullptr; // LNA, line and receiver; null for none
    bool keep_cuts = false;                  // the principal cuts, for plots
    integration_rule integration = integration_rule::classic;
    double t_loss_physical = loss_reference_k; // the antenna's own loss is noise at this
    tilt_rule tilt = tilt_rule::stepped;
    // The azimuth turned to 0 before tilting (so that it rises with alpha): none, a given one,
    // or the maximum's.
    bool turn = false;
    bool turn_to_maximum = false;
    double boresight_azimuth_deg = 0;
    double frequency_mhz = 0; // given on the command line: overrides the input's; 0 for none
    sky_model model = sky_model::none;
    double water_vapour_g_m3 = 7.5; // for itu_annex2
    // The line-by-line model's conditions, and the model made from them once per run by
    // settled_settings (null without it).
    sky_conditions atmosphere;
    std::shared_ptr<const atmosphere_sky_model> atmosphere_model;
    // Radiated over accepted power, for inputs that give directivity or fields, not gains.
    double efficiency = 1;
    bool efficiency_given = false; // --efficiency was given
};

} // namespace tervala
