// ITU-R P.840-8 § 2: the Rayleigh absorption of cloud droplets.
#include "analysis/cloud_attenuation.h"

namespace tervala {

// f is in GHz. At 273.15 K, theta ≈ 1.098, giving e0 ≈ 87.8 and a principal relaxation frequency
// fp ≈ 8.9 GHz.
double cloud_specific_attenuation_coefficient(double f, double temperature_k) {
    const double theta = 300 / temperature_k;                                      // eq. 9
    const double e0 = 77.66 + 103.3 * (theta - 1);                                 // eq. 6
    const double e1 = 0.0671 * e0;                                                 // eq. 7
    const double e2 = 3.52;                                                        // eq. 8
    const double fp = 20.20 - 146 * (theta - 1) + 316 * (theta - 1) * (theta - 1); // eq. 10
    const double fs = 39.8 * fp;                                                   // eq. 11
    const double rp = f / fp;
    const double rs = f / fs;
    // This is the imaginary part of water's double-Debye permittivity, and real below is its real
    // part.
    const double loss = f * (e0 - e1) / (fp * (1 + rp * rp)) + f * (e1 - e2) / (fs * (1 + rs * rs));
    const double real = (e0 - e1) / (1 + rp * rp) + (e1 - e2) / (1 + rs * rs) + e2; // eqs. 4, 5
    const double eta = (2 + real) / loss;                                           // eq. 3
    // The result is K_l, which grows with frequency: the liquid's absorption per gram per cubic
    // metre per km.
    return 0.819 * f / (loss * (1 + eta * eta));                                    // eq. 2
}

} // namespace tervala
