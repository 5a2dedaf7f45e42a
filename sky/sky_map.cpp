// Resampling the sky maps into the cube.
#include "sky/sky_map.h"

#include <algorithm>
#include <cmath>

#include "sky/sky_instant.h"

namespace tervala::sky {

// The face size is 1.5 NSIDE rounded up and then clamped. NSIDE 128 gives 192, raised to 256.
// NSIDE 512 gives 768. NSIDE 1024 gives 1536, lowered to 1024.
int32_t cube_cells_for(const healpix_map& map) {
    auto cells = static_cast<int32_t>(std::ceil(1.5 * static_cast<double>(map.nside)));
    return std::clamp(cells, 256, 1024);
}

// atan2 returns -180 .. 180, so negative longitudes are moved into 0 .. 360: g = (0, -1, 0) gives
// -90, then 270. The clamp keeps asin defined when rounding pushes the z component just past plus
// or minus 1.
void galactic_angles(const vec3& g, double& l_deg, double& b_deg) {
    l_deg = std::atan2(g[1], g[0]) / degree;
    if (l_deg < 0) l_deg += 360;
    b_deg = std::asin(std::clamp(g[2], -1.0, 1.0)) / degree;
}

void resample_table(const haslam_table& table, double mhz, double beta, cube_map& cube) {
    // Each cube cell is filled from the table at its galactic longitude and latitude, then scaled
    // from the table's own frequency to `mhz`.
    cube.build(table_cube_cells, [&](const vec3& g) {
        double l = 0, b = 0;
        galactic_angles(g, l, b);
        return scaled_temperature(table.at(l, b), haslam_frequency_mhz, mhz, beta);
    });
}

void resample_healpix(const healpix_map& map, double map_mhz, double mhz, double beta,
                      cube_map& cube) {
    const mat3& to_icrs = galactic_to_icrs();
    // The cube's directions are galactic. A map whose frame is not galactic is read at the same
    // direction turned into the ICRS.
    cube.build(cube_cells_for(map), [&](const vec3& g) {
        vec3 d = map.frame == map_frame::galactic ? g : to_icrs * g;
        return scaled_temperature(map.at(d), map_mhz, mhz, beta);
    });
}

} // namespace tervala::sky

namespace tervala::sky {

bool prepare_sky_map(std::string_view builtin_text, const std::string& fits_path, double map_mhz,
                     double mhz, double beta, cube_map& cube, std::string& why) {
    // A FITS path takes precedence over the built-in table, which is then not read at all.
    if (!fits_path.empty()) {
        healpix_map map;
        if (!read_healpix_map(fits_path, map, why)) return false;
        resample_healpix(map, map_mhz, mhz, beta, cube);
        return true;
    }
    if (builtin_text.empty()) {
        why = "this build has no built-in sky map: give --sky-map FILE.fits";
        return false;
    }
    haslam_table table;
    // The table reader's reason gets a prefix so the message says which map failed.
    if (!table.read(builtin_text, why)) {
        why = "the built-in sky map: " + why;
        return false;
    }
    resample_table(table, mhz, beta, cube);
    return true;
}

} // namespace tervala::sky
