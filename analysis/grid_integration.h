// A pattern integrated on its own grid (any step that divides 180) over the same regions as the
// 1-degree integration: trapezoids over phi with the region's first and last azimuth at half
// weight (where 90 or 270 falls between columns, the piece it cuts up to there), and over theta the
// gain between the rows (a cubic through them) times the sine of the solid angle, integrated up to
// the boundary wherever it falls. A plain trapezoid over theta would give the zenith row no weight
// at all, and on a 5-degree grid that alone moves G/T of a zenith lobe by 0.05 dB; the cubic keeps
// coarse grids within a few hundredths of a dB of the 1-degree result.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/pattern.h"
#include "analysis/sky_table.h"

namespace tervala {

// A tilt's sky and earth integrals.
struct grid_sums {
    double sky = 0;
    double earth = 0;
};

// The rows of the pattern's domain: over a ground the upper hemisphere alone, whose horizon row
// is an edge (nothing is integrated or interpolated across it); else the whole sphere.
int32_t domain_rows(const pattern& p);

// The calculator's trapezoids (its cell weights, as sky_and_earth takes them) over the upper
// hemisphere of a 1-degree pattern over a ground: the horizon row at half weight, as the edge of
// the domain, never again below it.
grid_sums hemisphere_cells_sky_and_earth(std::span<const double> cell_weight,
                                         std::span<double> column_sum, int32_t alpha);

// The linear gain of a column of `count` rows (v[0] at theta 0) at position x in steps: the cubic
// between the rows that the integration takes, never below zero.
double gain_between_rows(const double* v, int32_t count, double x);

// Per node of the pattern 10^(gain/10) times the width of its azimuth column (step pi/180),
// into `weight` (resized to the pattern's nodes).
void grid_weights(const pattern& p, std::vector<double>& weight);

// The same weights of a 1-degree pattern from the calculator's cell weights (which hold the sine
// of the polar angle as well): a division instead of a power for every node but the poles'.
// Equal to grid_weights to a few units in the last place.
void grid_weights_from_cells(const pattern& p, std::span<const double> cell_weight,
                             std::vector<double>& weight);

// The sky and earth integrals of tilt alpha (degrees) on the grid, from grid_weights.
grid_sums grid_sky_and_earth(const pattern& p, std::span<const double> weight, int32_t alpha);

// grid_sky_and_earth of every tilt alpha = 0, alpha_step, ..., alpha_last, bit for bit, with the
// sines taken once per row and the gains between the rows once per column.
std::vector<grid_sums> classic_sky_and_earth(const pattern& p, std::span<const double> weight,
                                             int32_t alpha_step, int32_t alpha_last);

// The sky and earth integrals of every tilt alpha = 0, alpha_step, ..., alpha_last by the same
// rule (the cubic between rows against the exact sine, pole caps included) on any grid, 1 degree
// included: each column's gain between the rows is evaluated once for every tilt.
std::vector<grid_sums> accurate_sky_and_earth(const pattern& p, std::span<const double> weight,
                                              int32_t alpha_step, int32_t alpha_last);

// The sky and earth integrals of every tilt when the horizon is truly rotated: the boundary is
// the great circle through the azimuths 90 and 270 raised by alpha toward azimuth
// `facing_deg` (the direction that rises), so a direction (theta, phi) stands at elevation el with
// sin el = cos theta cos alpha + sin theta cos(phi - facing) sin alpha. Each column is split
// where it crosses the boundary, integrated by the accurate rule. With a profile, also the sky
// temperature seen: each direction above the boundary at its own elevation.
struct rotated_sums {
    double sky = 0;
    double earth = 0;
    double t_sky_seen = 0; // with a profile; else 0
};
std::vector<rotated_sums> rotated_sky_and_earth(const pattern& p, std::span<const double> weight,
                                                int32_t alpha_step, int32_t alpha_last,
                                                double facing_deg, const sky_profile* sky);

// The sky temperature the pattern sees at each tilt alpha = 0, step, ..., last: T(0) + the excess
// over the sky integral (T(0) when the pattern has no gain above the boundary). The excess is the
// integral over the stepped tilt's sky of weight x (T(e) - T(0)), e a direction's true elevation
// above the horizon tilted by alpha (sin e = cos theta cos alpha + sin theta cos phi sin alpha;
// 0 where the step leaves a direction above its boundary that the tilted horizon has below) and
// T the profile, so that at alpha 0 and 90 it is the rotated tilt's. Exactly T(0) for a
// constant profile. Each column's gain between the rows is evaluated once for every tilt.
std::vector<double> grid_sky_seen(const pattern& p, std::span<const double> weight,
                                  int32_t alpha_step, int32_t alpha_last, const sky_profile& sky);

} // namespace tervala
