// Values given direction by direction with their angles in degrees, in any order, and placed on
// the uniform grid those angles lie on: the step is the distance most neighbouring angles keep,
// it must divide 180, theta must run 0..180 (0..90 where a ground is allowed) or -180..180
// (folded), phi over 360 degrees from any start or one step short of it, and every direction
// of that grid must be given. Readers of formats that list angles (or whose header declares
// them) collect here and get one pattern back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/pattern.h"

namespace tervala {

// Angles closer than this (degrees) are the same: half the last digit of angles printed with
// two decimals.
inline constexpr double angle_tolerance_deg = 0.005;

enum class grid_fault {
    none,
    step,      // the angles lie on no grid whose step divides 180 (0.25 to 15 degrees)
    range,     // they do not cover theta 0..180 (or 0..90) and phi 0..360 (or 0..360 - step)
    missing,   // directions of the grid are not given
    duplicate, // a direction is given twice
};

// A direction of theta -180..180 on the sphere of theta 0..180: a negative theta is the direction
// of -theta at phi + 180, where the unit vectors of theta and phi point the other way, so a
// field's E_theta and E_phi there are multiplied by `sign`. Phi comes back in 0..360 (360 only
// where it was given as 360).
struct folded_direction {
    double theta_deg, phi_deg;
    double sign; // 1, or -1 where theta was negative
};
folded_direction fold_direction(double theta_deg, double phi_deg);

// Two values of one direction (given by both folded halves, or at the same azimuth twice round
// the circle) differ by more than this many dB where they lie within 30 dB of the maximum: warn.
inline constexpr double folded_disagreement_db = 0.01;

struct grid_check {
    grid_fault fault = grid_fault::none;
    std::string detail;     // what is wrong, with the angles and counts
    std::size_t sample = 0; // the sample at fault (a duplicate), by the order of add()
};

struct grid_rules {
    bool ground_allowed = false; // theta 0..90 alone is a pattern over a ground
    bool last_counts = false;    // a direction given twice takes its last value, not a fault
    double no_gain_db = -999.99; // below the horizon of a pattern over a ground
};

class pattern_samples {
  public:
    // The directions of the finest grid: more samples than this make no pattern, and a reader
    // stops collecting there, so that memory stays bounded whatever the file.
    static constexpr std::size_t most = static_cast<std::size_t>(most_intervals + 1) *
                                        static_cast<std::size_t>(2 * most_intervals + 1);
    bool full() const { return samples_.size() >= most; }

    void clear() { samples_.clear(); }
    // Clears and gives the memory back: a million samples are 16 MB a pattern does not need.
    void release() { std::vector<sample>().swap(samples_); }
    void reserve(std::size_t count) { samples_.reserve(count); }
    void add(double theta_deg, double phi_deg, double value) {
        samples_.push_back({static_cast<float>(theta_deg), static_cast<float>(phi_deg), value});
    }
    std::size_t size() const { return samples_.size(); }

    // The samples on their grid in `p`: its grid begun, every node's value, phi 360 taken from
    // phi 0 when the samples stop one step short, the lower half of a hemisphere at no gain, and
    // the maximum found. A direction given again by another angle (the other folded half, or
    // phi one turn on) keeps its first value; where the two disagree near the maximum, a note
    // in `p.notes` says so. On a fault `p` is left unfinished.
    grid_check place(pattern& p, const grid_rules& rules) const;

  private:
    struct sample {
        float theta, phi; // a float holds a quarter degree exactly, and any angle to 2e-5
        double value;
    };
    std::vector<sample> samples_;
};

// Why a reader stops at a full set of samples: a grid finer than the finest.
std::string more_than_a_grid();

} // namespace tervala
