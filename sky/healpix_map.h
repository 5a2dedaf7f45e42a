// Any HEALPix all-sky map in a FITS file: read with cfitsio, every header fact that decides how
// the pixels are read checked first, and looked up by the nearest pixel. The map's pixels are
// brightness temperatures in kelvin (a map in mK is converted).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sky/rotation.h"

namespace tervala::sky {

// The largest map file read, and the finest map (NSIDE 2048: 50 million pixels, 200 MB).
inline constexpr int64_t max_sky_map_file_bytes = int64_t{1} << 30;
inline constexpr int64_t max_sky_map_nside = 2048;

enum class map_frame { galactic, equatorial };

struct healpix_map {
    int64_t nside = 0;
    bool nested = false; // NESTED ordering; else RING
    map_frame frame = map_frame::galactic;
    std::vector<float> t_k; // per pixel

    // The pixel nearest to a unit vector given in the map's own frame.
    double at(const vec3& direction) const;
};

// Reads `path` (a regular file no larger than max_sky_map_file_bytes, opened by cfitsio as a
// plain disk file: no extended file-name syntax). On a fault false, and `why` gives the FITS or
// HEALPix reason.
bool read_healpix_map(const std::string& path, healpix_map& map, std::string& why);

} // namespace tervala::sky
