// The sky map of a run, resampled once into a galactic cube map at the observing frequency:
// the built-in 408 MHz table (bilinear) or a HEALPix map (nearest pixel), each scaled by
// T(f) = (T_map - T_CMB) (f / f_map)^beta + T_CMB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sky/cube_map.h"
#include "sky/haslam_table.h"
#include "sky/healpix_map.h"

namespace tervala::sky {

// Cells per cube face for the 4 x 1 degree table: about 0.2 degrees at a face's centre.
inline constexpr int32_t table_cube_cells = 512;

// Cells per face for a HEALPix map: at least as fine as its pixels (face cells about
// 1.5 NSIDE), 256 .. 1024.
int32_t cube_cells_for(const healpix_map& map);

void resample_table(const haslam_table& table, double mhz, double beta, cube_map& cube);
void resample_healpix(const healpix_map& map, double map_mhz, double mhz, double beta,
                      cube_map& cube);

// The run's map into `cube`: the HEALPix map at `fits_path` (its frequency `map_mhz`) when a
// path is given, else the 408 MHz table `builtin_text` (the build's, builtin_sky_table()). False
// with the reason in `why`: the FITS or HEALPix fault, or a build without a built-in table and
// no map given.
bool prepare_sky_map(std::string_view builtin_text, const std::string& fits_path, double map_mhz,
                     double mhz, double beta, cube_map& cube, std::string& why);

// Galactic longitude and latitude (degrees) of a galactic unit vector.
void galactic_angles(const vec3& g, double& l_deg, double& b_deg);

} // namespace tervala::sky
