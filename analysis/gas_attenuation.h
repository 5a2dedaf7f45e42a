// The specific attenuation of oxygen and water vapour by ITU-R P.676-13 (08/2022) Annex 1 § 1:
// the sum over the spectral lines of Tables 1 and 2 and the dry continuum. Pure.
#pragma once

#include <vector>

namespace tervala {

// A state of the air: total pressure (dry air plus water vapour), temperature and water-vapour
// density.
struct air_state {
    double pressure_hpa = 0;
    double temperature_k = 0;
    double water_vapour_g_m3 = 0;
};

// The partial pressure of water vapour, hPa: e = rho T / 216.7 (Annex 1 eq. 4).
double water_vapour_pressure_hpa(const air_state& air);

// dB/km.
struct gas_specific_attenuation {
    double oxygen_db_km = 0;       // gamma_o: the oxygen lines and the dry continuum
    double water_vapour_db_km = 0; // gamma_w
    double total() const { return oxygen_db_km + water_vapour_db_km; }
};

// The lines of one air state with what does not depend on frequency worked out once: strengths
// (eq. 3), widths with Zeeman and Doppler widening (eqs. 6a, 6b) and interference (eq. 7). The
// equations are evaluated at any frequency asked; the recommendation states them for 1 to
// 1 000 GHz.
class gas_lines {
  public:
    explicit gas_lines(const air_state& air);
    // gamma_o = 0.1820 f N''_oxygen(f), gamma_w = 0.1820 f N''_water(f) (eqs. 1, 2a, 2b, 5, 8).
    gas_specific_attenuation at(double f_ghz) const;

  private:
    struct line {
        double f0, strength, width, interference;
    };
    std::vector<line> oxygen_;
    std::vector<line> water_vapour_;
    double dry_pressure_hpa_ = 0; // p
    double theta_ = 0;            // 300 / T
    double debye_width_ = 0;      // d of eq. 9, GHz
};

// gas_lines(air).at(f_ghz), for one frequency.
gas_specific_attenuation line_by_line_attenuation(double f_ghz, const air_state& air);

} // namespace tervala
