// The spectral lines of oxygen and water vapour that ITU-R P.676-13 Annex 1 sums line by line:
// each line's frequency and the coefficients of its strength, width and interference. Pure data.
#pragma once

#include <span>

namespace tervala {

// ITU-R P.676-13 (08/2022) Annex 1, Table 1: f0 (GHz), a1 (kHz/hPa), a2, a3 (GHz/hPa), a4, a5 and
// a6 (1/hPa).
struct oxygen_line {
    double f0, a1, a2, a3, a4, a5, a6;
};

// ITU-R P.676-13 Annex 1, Table 2: f0 (GHz), b1 (kHz/hPa), b2, b3 (GHz/hPa), b4, b5 and b6.
struct water_vapour_line {
    double f0, b1, b2, b3, b4, b5, b6;
};

std::span<const oxygen_line> oxygen_lines();
std::span<const water_vapour_line> water_vapour_lines();

} // namespace tervala
