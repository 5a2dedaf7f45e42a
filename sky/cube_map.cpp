// Resampling a map into the cube's cells.
#include "sky/cube_map.h"

namespace tervala::sky {

// n_ and half_ are set before any cell is filled, because at() maps u in -1 .. 1 to a column by (u
// + 1) * half_. The cells go face by face, then row j, then column i, which is the index at()
// reads.
void cube_map::build(int32_t face_cells, const std::function<double(const vec3&)>& sample) {
    n_ = face_cells;
    half_ = face_cells / 2.0;
    cells_.assign(static_cast<std::size_t>(6) * n_ * n_, 0.0f);
    for (int32_t face = 0; face < 6; ++face) {
        double sign = face % 2 == 0 ? 1 : -1;
        for (int32_t j = 0; j < n_; ++j) {
            double v = (j + 0.5) / half_ - 1;
            for (int32_t i = 0; i < n_; ++i) {
                // This is the cell centre on the face. With n = 4, half is 2, so column i = 0
                // gives u = 0.5 / 2 - 1 = -0.75.
                double u = (i + 0.5) / half_ - 1;
                // Even faces take +1 and odd faces -1, on x, y and z in turn, with the same (u, v)
                // axes that at() divides out again.
                vec3 d = face < 2   ? vec3{sign, u, v}
                         : face < 4 ? vec3{u, sign, v}
                                    : vec3{u, v, sign};
                cells_[(static_cast<std::size_t>(face) * n_ + j) * n_ + i] =
                    static_cast<float>(sample(normalized(d)));
            }
        }
    }
}

} // namespace tervala::sky
