// A sky map resampled once into a cube map: six faces of n x n cells, a direction's cell found
// from its largest component and two divisions, with no trigonometry. The integration looks up
// tens of millions of directions per run; the map behind it (a table to interpolate, HEALPix
// pixels to index) is evaluated once per cell instead.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "sky/rotation.h"

namespace tervala::sky {

class cube_map {
  public:
    // Fills every cell with `sample` at the cell's centre direction (a unit vector).
    void build(int32_t face_cells, const std::function<double(const vec3&)>& sample);

    int32_t face_cells() const { return n_; }

    // The cell holding direction (x, y, z), which need not be of unit length.
    float at(double x, double y, double z) const {
        double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
        int32_t face;
        double u, v, inv;
        if (ax >= ay && ax >= az) {
            face = x > 0 ? 0 : 1;
            inv = 1 / ax;
            u = y * inv;
            v = z * inv;
        } else if (ay >= az) {
            face = y > 0 ? 2 : 3;
            inv = 1 / ay;
            u = x * inv;
            v = z * inv;
        } else {
            face = z > 0 ? 4 : 5;
            inv = 1 / az;
            u = x * inv;
            v = y * inv;
        }
        int32_t i = std::min(static_cast<int32_t>((u + 1) * half_), n_ - 1);
        int32_t j = std::min(static_cast<int32_t>((v + 1) * half_), n_ - 1);
        return cells_[(static_cast<std::size_t>(face) * n_ + j) * n_ + i];
    }
    float at(const vec3& d) const { return at(d[0], d[1], d[2]); }

  private:
    int32_t n_ = 0;
    double half_ = 0; // n / 2
    std::vector<float> cells_;
};

} // namespace tervala::sky
