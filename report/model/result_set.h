// The result of one result set of a batch run (a far-field table, or one pattern of another
// input, such as one frequency of a sweep): computed once from its pattern, then rendered by
// every output (the screen's lines as text, CSV, JSON, the plot and the page). It holds numbers;
// the only text is the set's name, its messages and warnings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/noise_integration.h"
#include "analysis/system_noise.h"
#include "report/model/exit_code.h"

namespace tervala {

inline constexpr int32_t tilt_count = tilt_last / tilt_step + 1; // 19 rows

// A cut through the pattern: gains in dBi at angles in degrees.
struct pattern_cut {
    std::vector<double> angle_deg;
    std::vector<double> gain_db;
};

// One tilt of the noise sphere.
struct tilt_result {
    int32_t alpha = 0;
    double sky_sum = 0;    // the pattern's integral over the sky
    double earth_sum = 0;  // and over the earth
    double t_sky_seen = 0; // the sky temperature the pattern sees (a varying sky's weighted mean)
    tilt_values values;
    double t_pattern_sky = 0;   // T_pattern's share from the sky
    double t_pattern_earth = 0; // and from the earth
    double earth_fraction = 0;  // the share of the pattern below the boundary
    system_values system;       // with a receiving system
    double sefd_jy = 0;         // with a receiving system and a frequency: 2 k T_sys / A_e
};

// The set once more under the rain and cloud of the line-by-line sky: its sky (at the clear
// sky's elevations) and its rows.
struct rain_report {
    double rain_rate_mm_h = 0;
    double cloud_liquid_kg_m2 = 0;
    std::vector<double> sky_profile_k;
    std::vector<tilt_result> tilts;
};

struct result_set {
    std::string name;
    exit_code status = exit_code::ok;
    std::string message;                     // why the set has no (complete) report
    std::string_view input_format = "fftab"; // the format's name in the table of input formats
    bool swept = false;                      // one pattern of a file of several (a sweep)
    double frequency_mhz = 0;                // its frequency (0 when the input gave none)
    double grid_step = 1;                    // the pattern's grid in degrees
    float max_gain_db = 0;
    double max_phi = 0; // the maximum's direction in degrees: whole on whole-degree grids
    double max_theta = 0;
    efficiency losses;
    // Over a ground with nec2c's power budget: the structure's own efficiency (what it radiates
    // of its input power); the ground absorbs the rest of what the pattern does not show.
    bool ground_budget = false;
    double structure_efficiency = 0;
    // The computation reached the rows: the summary and the header show. False when it stopped
    // before them (and then no row shows either).
    bool summary_shown = false;
    std::vector<tilt_result> tilts; // the complete rows, in order (all 19 when ok)
    bool varying_sky = false;       // t_sky_seen comes from a sky that varies with elevation
    // With a receiving system: what its stages add at the antenna; every row has its T_sys.
    bool has_system = false;
    chain_noise system_noise;
    // The two principal cuts through the maximum, for plots: the azimuth cut at the maximum's
    // elevation (angle = azimuth) and the vertical cut through its azimuth (angle = elevation
    // along the great circle, 0..180 toward the maximum's azimuth and on over the zenith).
    pattern_cut azimuth_cut, vertical_cut;
    std::vector<std::string> warnings; // what the numbers should not be trusted for
    // What the physics options made of this set.
    bool rotated = false; // the horizon truly rotated
    bool turned = false;  // the pattern turned before tilting
    double boresight_azimuth_deg = 0;
    double physics_frequency_mhz = 0; // the frequency used (given or the input's); 0 for none
    double effective_area_m2 = 0;     // with a frequency: G lambda^2 / 4 pi
    // The sky by elevation that the set saw, when it came from a model.
    std::vector<double> sky_profile_elevation_deg, sky_profile_k;
    // With rain or cloud given to the line-by-line sky (the set's own rows stay clear-sky).
    std::optional<rain_report> with_rain;
};

} // namespace tervala
