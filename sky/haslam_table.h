// The 408 MHz all-sky survey of Haslam et al. (1982, A&AS 47, 1) as a 4 degree (galactic
// longitude) by 1 degree (latitude) table of brightness temperatures in kelvin, and the scaling
// of a 408 MHz (or any map's) temperature to another frequency.
//
// The text holds 16,200 values in fields of 5 characters, 16 to a line (a value of 100 K or more
// fills its field, with no blank before it), read as one stream: record k = 1 .. 90 holds
// l = 4k degrees (the last, l = 360 = 0, holds the Galactic centre), value m = 1 .. 180 of a
// record holds b = m - 91 degrees.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tervala::sky {

inline constexpr int haslam_records = 90; // longitudes 4, 8, ..., 360 degrees
inline constexpr int haslam_values = 180; // latitudes -90, -89, ..., +89 degrees
inline constexpr double haslam_frequency_mhz = 408;
inline constexpr double cmb_temperature_k = 2.725;
inline constexpr double default_spectral_index = -2.55;

class haslam_table {
  public:
    // Reads the text; on a fault false, with the line and what is wrong in `why`.
    bool read(std::string_view text, std::string& why);

    // The value of record k (1 .. 90) and field m (1 .. 180) as stored.
    double value(int record, int m) const {
        return t_k_[static_cast<std::size_t>(record - 1) * haslam_values + (m - 1)];
    }
    // The temperature at galactic (l, b) degrees: bilinear in l and b between the points, the
    // +89 degree values above +89.
    double at(double l_deg, double b_deg) const;

  private:
    std::vector<float> t_k_; // record-major
};

// T(f) = (T_map - T_CMB) (f / f_map)^beta + T_CMB. The spectral index of the Galaxy's
// synchrotron sky is not one number: it runs from about -2.4 to -2.8 across the sky (flatter in
// the plane, steeper off it and at higher frequencies). Each 0.1 of beta moves the scaled excess
// over the CMB by |ln(f / 408 MHz)| x 0.1: about 10 % at 144 MHz, 12 % at 1.4 GHz.
double scaled_temperature(double t_map_k, double map_mhz, double mhz, double beta);

} // namespace tervala::sky
