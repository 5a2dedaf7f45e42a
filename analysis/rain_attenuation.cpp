// ITU-R P.838-3 coefficients, P.839-4 rain height and P.618-13 § 2.2.1.1 path reduction.
#include "analysis/rain_attenuation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/portable_math.h"

namespace tervala {

namespace {

// Radians per degree: degrees are multiplied by it before sin and cos, and step 6 divides the
// atan2 result by it to get degrees back.
constexpr double degree = std::numbers::pi / 180;

// One of P.838-3 Tables 1 to 4: sum_j a_j exp(-((log10 f - b_j) / c_j)^2) + m log10 f + c.
template <int N> struct regression_table {
    // For each term j, a_j is the amplitude, b_j the centre and c_j the width of a Gaussian in
    // log10 f; m and c0 are the slope and intercept of the linear part.
    double a[N], b[N], c[N];
    double m, c0;

    // Adds each Gaussian to the linear part. The k tables yield log10 k, and the alpha tables
    // yield alpha itself, which is why rain_regression raises 10 to only the first two.
    double at(double log_f) const {
        double sum = m * log_f + c0;
        for (int j = 0; j < N; ++j) {
            const double u = (log_f - b[j]) / c[j];
            sum += a[j] * portable::exp(-u * u);
        }
        return sum;
    }
};

// Table 1: k_H (eq. 2, giving log10 k_H).
constexpr regression_table<4> k_horizontal{{-5.33980, -0.35351, -0.23789, -0.94158},
                                           {-0.10008, 1.26970, 0.86036, 0.64552},
                                           {1.13098, 0.45400, 0.15354, 0.16817},
                                           -0.18961,
                                           0.71147};
// Table 2: k_V.
constexpr regression_table<4> k_vertical{{-3.80595, -3.44965, -0.39902, 0.50167},
                                         {0.56934, -0.22911, 0.73042, 1.07319},
                                         {0.81061, 0.51059, 0.11899, 0.27195},
                                         -0.16398,
                                         0.63297};
// Table 3: alpha_H (eq. 3).
constexpr regression_table<5> alpha_horizontal{{-0.14318, 0.29591, 0.32177, -5.37610, 16.1721},
                                               {1.82442, 0.77564, 0.63773, -0.96230, -3.29980},
                                               {-0.55187, 0.19822, 0.13164, 1.47828, 3.43990},
                                               0.67849,
                                               -1.95537};
// Table 4: alpha_V.
constexpr regression_table<5> alpha_vertical{{-0.07771, 0.56727, -0.20238, -48.2991, 48.5833},
                                             {2.33840, 0.95545, 1.14520, 0.791669, 0.791459},
                                             {-0.76284, 0.54039, 0.26809, 0.116226, 0.116479},
                                             -0.053739,
                                             0.83433};

// P.618-13 takes steps 2 to 10 for elevations from 5 degrees.
constexpr double lowest_reduced_elevation_deg = 5;

} // namespace

rain_coefficients rain_regression(double f_ghz, double elevation_deg, double tau_deg) {
    const double log_f = portable::log10(f_ghz);
    const double kh = portable::pow(10.0, k_horizontal.at(log_f));
    const double kv = portable::pow(10.0, k_vertical.at(log_f));
    const double ah = alpha_horizontal.at(log_f);
    const double av = alpha_vertical.at(log_f);
    const double c = portable::cos(elevation_deg * degree);
    // tilt = cos^2(elevation) cos(2 tau). At tau = 0 and elevation 0 it is 1, so k = kh; at tau =
    // 90 and elevation 0 it is -1, so k = kv; at tau = 45 it is nearly 0, so k is about the mean
    // of kh and kv.
    const double tilt = c * c * portable::cos(2 * tau_deg * degree);
    rain_coefficients r;
    r.k = (kh + kv + (kh - kv) * tilt) / 2;                                 // eq. 4
    // k is positive, as kh and kv are powers of ten and tilt lies in [-1, 1], so the division is
    // defined; alpha is ah and av blended with the weights kh(1 + tilt) and kv(1 - tilt).
    r.alpha = (kh * ah + kv * av + (kh * ah - kv * av) * tilt) / (2 * r.k); // eq. 5
    return r;
}

double rain_specific_attenuation(double f_ghz, double rain_mm_h, double elevation_deg,
                                 double tau_deg) {
    // A zero, negative or NaN rate gives 0 dB/km; the negated test is what sends NaN here.
    if (!(rain_mm_h > 0)) return 0;
    const rain_coefficients r = rain_regression(f_ghz, elevation_deg, tau_deg);
    return r.k * portable::pow(rain_mm_h, r.alpha); // eq. 1
}

double rain_height_km(double zero_degree_isotherm_km) {
    return zero_degree_isotherm_km + 0.36;
}

rain_path rain_attenuation_001(double f_ghz, double rain_mm_h, double elevation_deg, double tau_deg,
                               double station_height_km, double rain_height_km,
                               double latitude_deg) {
    rain_path r;
    const double depth = rain_height_km - station_height_km;
    // The default rain_path is all zeros, so its reduction() is 0; the negated tests also send NaN
    // heights and rates here.
    if (!(depth > 0) || !(rain_mm_h > 0)) return r; // step 1: no rain above the station
    const double theta = elevation_deg * degree;
    const double s = portable::sin(theta);
    const double c = portable::cos(theta);
    r.slant_km = depth / s;               // step 2
    const double ground = r.slant_km * c; // step 3
    r.specific_db_km = rain_specific_attenuation(f_ghz, rain_mm_h, elevation_deg, tau_deg); // 4
    const double horizontal = 1 / (1 + 0.78 * std::sqrt(ground * r.specific_db_km / f_ghz) -
                                   0.38 * (1 - portable::exp(-2 * ground)));  // step 5
    const double zeta = portable::atan2(depth, ground * horizontal) / degree; // step 6
    // Step 6: when zeta, the angle of the reduced horizontal path, exceeds the elevation, the ray
    // leaves the rain through its side, and L_R is the reduced ground length over cos(elevation);
    // otherwise L_R is the whole slant length.
    const double along = zeta > elevation_deg ? ground * horizontal / c : depth / s;
    // chi = 36 - |latitude| below 36 degrees, else 0; a latitude of 20 gives chi = 16, so step 8's
    // exponent becomes -elevation / 17.
    const double chi = std::abs(latitude_deg) < 36 ? 36 - std::abs(latitude_deg) : 0; // step 7
    const double vertical =
        1 / (1 + std::sqrt(s) * (31 * (1 - portable::exp(-elevation_deg / (1 + chi))) *
                                     std::sqrt(along * r.specific_db_km) / (f_ghz * f_ghz) -
                                 0.45));                  // step 8
    r.effective_km = along * vertical;                    // step 9
    r.attenuation_db = r.specific_db_km * r.effective_km; // step 10
    return r;
}

double rain_path_reduction(double f_ghz, double rain_mm_h, double elevation_deg, double tau_deg,
                           double station_height_km, double rain_height_km, double latitude_deg) {
    // Only the elevation is clamped; frequency, rate, heights and latitude pass through unchanged,
    // and any lower elevation gets the ratio at 5 degrees.
    const double el = std::max(elevation_deg, lowest_reduced_elevation_deg);
    return rain_attenuation_001(f_ghz, rain_mm_h, el, tau_deg, station_height_km, rain_height_km,
                                latitude_deg)
        .reduction();
}

} // namespace tervala
