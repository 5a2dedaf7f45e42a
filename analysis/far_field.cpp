// Gain fields, the maximum search and the cell weights of a far-field table.
#include "analysis/far_field.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "analysis/double_double.h"

namespace tervala {

namespace {

using namespace dd;

constexpr int32_t gain_column = 26; // 1-based position where the total gain starts
constexpr int32_t gain_width = 10;

// (pi / 180)^2: the solid angle of a 1 x 1 degree step on the equator. The product is the
// correctly rounded square, which is what the power function gives too.
constexpr long double square_degree = (pi / 180) * (pi / 180);

// sin(double(pi / 180 * theta)) for theta = 0..180, correctly rounded: the values the C library
// gives, written out so that every platform weighs the cells alike.
// clang-format off
constexpr double sine_of_degree[theta_count] = {
    0x0p+0, 0x1.1df0b2b89dd1ep-6, 0x1.1de58c9f7dc27p-5, 0x1.acbc748efc90dp-5,
    0x1.1db8f6d6a5128p-4, 0x1.64fd6b8c28102p-4, 0x1.ac2609b3c576bp-4, 0x1.f32d44c4f62d3p-4,
    0x1.1d06c968d9e19p-3, 0x1.4060b67a85375p-3, 0x1.63a1a7e0b7389p-3, 0x1.86c6ddd76624fp-3,
    0x1.a9cd9ac4258f5p-3, 0x1.ccb3236cdc674p-3, 0x1.ef74bf2e4b91dp-3, 0x1.0907dc193069p-2,
    0x1.1a40add328e29p-2, 0x1.2b637cf83d5c7p-2, 0x1.3c6ef372fe94fp-2, 0x1.4d61bd000cddcp-2,
    0x1.5e3a8748a0bf5p-2, 0x1.6ef801fced33cp-2, 0x1.7f98deee59681p-2, 0x1.901bd2298ffabp-2,
    0x1.a07f921061adp-2, 0x1.b0c2d77379853p-2, 0x1.c0e45dabe05c8p-2, 0x1.d0e2e2b44dep-2,
    0x1.e0bd274245079p-2, 0x1.f071eedefa0edp-2, 0x1.fffffffffffffp-2, 0x1.07b3120fddf13p-1,
    0x1.0f5193eacdd2ap-1, 0x1.16daed770771dp-1, 0x1.1e4e88411fd12p-1, 0x1.25abcf87c4978p-1,
    0x1.2cf2304755a5ep-1, 0x1.342119455beb6p-1, 0x1.3b37fb1bdc939p-1, 0x1.4236484487abdp-1,
    0x1.491b7523c161cp-1, 0x1.4fe6f81384fd4p-1, 0x1.5698496e20bd8p-1, 0x1.5d2ee398c9c2bp-1,
    0x1.63aa430e0731p-1, 0x1.6a09e667f3bccp-1, 0x1.704d4e6a54d38p-1, 0x1.7673fe0c86982p-1,
    0x1.7c7d7a833bec1p-1, 0x1.82694b4a11c37p-1, 0x1.8836fa2cf5039p-1, 0x1.8de613515a328p-1,
    0x1.9376253f463d1p-1, 0x1.98e6c0ea27a14p-1, 0x1.9e3779b97f4a8p-1, 0x1.a367e59158747p-1,
    0x1.a8779cda8eea5p-1, 0x1.ad663a8ae2fdbp-1, 0x1.b2335c2cda945p-1, 0x1.b6dea1e76eaddp-1,
    0x1.bb67ae8584caap-1, 0x1.bfce277d339c6p-1, 0x1.c411b4f6d2707p-1, 0x1.c83201d3d2c6cp-1,
    0x1.cc2ebbb5638cap-1, 0x1.d0079302dd767p-1, 0x1.d3bc3aeff7f95p-1, 0x1.d74c6982c666fp-1,
    0x1.dab7d7997cb57p-1, 0x1.ddfe40effb805p-1, 0x1.e11f642522d1bp-1, 0x1.e41b02bfeb4cap-1,
    0x1.e6f0e134454ffp-1, 0x1.e9a0c6e7bdb1fp-1, 0x1.ec2a7e35e7b8p-1, 0x1.ee8dd4748bf15p-1,
    0x1.f0ca99f79ba25p-1, 0x1.f2e0a214e870fp-1, 0x1.f4cfc327a007fp-1, 0x1.f697d6938b6c2p-1,
    0x1.f838b8c811c17p-1, 0x1.f9b24942fe45cp-1, 0x1.fb046a930947ap-1, 0x1.fc2f025a23e8bp-1,
    0x1.fd31f94f867c6p-1, 0x1.fe0d3b41815a2p-1, 0x1.fec0b7170fff6p-1, 0x1.ff4c5ed12e61dp-1,
    0x1.ffb0278bf0567p-1, 0x1.ffec097f5af8ap-1, 0x1p+0, 0x1.ffec097f5af8ap-1,
    0x1.ffb0278bf0567p-1, 0x1.ff4c5ed12e61dp-1, 0x1.fec0b7170fff6p-1, 0x1.fe0d3b41815a2p-1,
    0x1.fd31f94f867c7p-1, 0x1.fc2f025a23e8cp-1, 0x1.fb046a930947ap-1, 0x1.f9b24942fe45cp-1,
    0x1.f838b8c811c17p-1, 0x1.f697d6938b6c2p-1, 0x1.f4cfc327a008p-1, 0x1.f2e0a214e870fp-1,
    0x1.f0ca99f79ba25p-1, 0x1.ee8dd4748bf15p-1, 0x1.ec2a7e35e7b8p-1, 0x1.e9a0c6e7bdb2p-1,
    0x1.e6f0e134455p-1, 0x1.e41b02bfeb4cbp-1, 0x1.e11f642522d1cp-1, 0x1.ddfe40effb805p-1,
    0x1.dab7d7997cb58p-1, 0x1.d74c6982c666fp-1, 0x1.d3bc3aeff7f96p-1, 0x1.d0079302dd768p-1,
    0x1.cc2ebbb5638c9p-1, 0x1.c83201d3d2c6dp-1, 0x1.c411b4f6d2709p-1, 0x1.bfce277d339c7p-1,
    0x1.bb67ae8584cabp-1, 0x1.b6dea1e76eadep-1, 0x1.b2335c2cda946p-1, 0x1.ad663a8ae2fdbp-1,
    0x1.a8779cda8eea5p-1, 0x1.a367e59158746p-1, 0x1.9e3779b97f4a8p-1, 0x1.98e6c0ea27a16p-1,
    0x1.9376253f463d2p-1, 0x1.8de613515a329p-1, 0x1.8836fa2cf5039p-1, 0x1.82694b4a11c38p-1,
    0x1.7c7d7a833bec2p-1, 0x1.7673fe0c86983p-1, 0x1.704d4e6a54d38p-1, 0x1.6a09e667f3bcdp-1,
    0x1.63aa430e07312p-1, 0x1.5d2ee398c9c2cp-1, 0x1.5698496e20bd9p-1, 0x1.4fe6f81384fd4p-1,
    0x1.491b7523c161ep-1, 0x1.4236484487abdp-1, 0x1.3b37fb1bdc93ap-1, 0x1.342119455beb5p-1,
    0x1.2cf2304755a5fp-1, 0x1.25abcf87c497bp-1, 0x1.1e4e88411fd13p-1, 0x1.16daed770771fp-1,
    0x1.0f5193eacdd2ap-1, 0x1.07b3120fddf15p-1, 0x1.fffffffffffffp-2, 0x1.f071eedefa0efp-2,
    0x1.e0bd274245077p-2, 0x1.d0e2e2b44de02p-2, 0x1.c0e45dabe05cdp-2, 0x1.b0c2d77379854p-2,
    0x1.a07f921061ad5p-2, 0x1.901bd2298ffabp-2, 0x1.7f98deee59685p-2, 0x1.6ef801fced33bp-2,
    0x1.5e3a8748a0bf8p-2, 0x1.4d61bd000cddap-2, 0x1.3c6ef372fe951p-2, 0x1.2b637cf83d5cdp-2,
    0x1.1a40add328e2ap-2, 0x1.0907dc1930695p-2, 0x1.ef74bf2e4b91dp-3, 0x1.ccb3236cdc67cp-3,
    0x1.a9cd9ac4258f5p-3, 0x1.86c6ddd766255p-3, 0x1.63a1a7e0b7387p-3, 0x1.4060b67a85379p-3,
    0x1.1d06c968d9e24p-3, 0x1.f32d44c4f62d8p-4, 0x1.ac2609b3c577fp-4, 0x1.64fd6b8c28104p-4,
    0x1.1db8f6d6a5138p-4, 0x1.acbc748efc90ap-5, 0x1.1de58c9f7dc4p-5, 0x1.1df0b2b89dd09p-6,
    0x1.1a62633145c07p-53,
};
// clang-format on

// The sine of a whole polar angle as the weights use it.
double sine_of(int32_t theta) {
    if (theta >= 0 && theta <= last_theta) return sine_of_degree[theta];
    return std::sin(static_cast<double>(pi / 180 * theta));
}

// ---- The fast cell weight ----------------------------------------------------------------------
//
// The weight is double(sin * powl(10, g / 10) * square_degree), the products rounded to long
// double. Its fast form estimates the exact product b 10^x s (x the long double g / 10) in
// double-double arithmetic to a relative error below 2^-73, without the C library. The long
// double form lies within 1.5 2^-62 of the same exact product when powl is within one unit of
// its last place (glibc's is; the margin below still holds up to 7 units). When the estimate
// is farther than 2^-60 of itself from every point halfway between two doubles, both lie
// inside the same double's rounding interval and round to it; otherwise the long double form
// decides. About one weight in a hundred goes that way.
//
// This needs doubles evaluated as doubles (no extended intermediates), no fused multiply-add
// (the analysis layer is compiled with -ffp-contract=off) and the 64-bit long double mantissa.
constexpr bool fast_weights =
    FLT_EVAL_METHOD == 0 && DBL_MANT_DIG == 53 && LDBL_MANT_DIG == 64 && FLT_RADIX == 2;

// sin(theta) * square_degree for theta = 0..180 as pairs (within 2^-104 relative).
struct sine_square_degrees {
    pair value[theta_count];
    sine_square_degrees() {
        const double s_hi = static_cast<double>(square_degree);
        const double s_lo = static_cast<double>(square_degree - s_hi); // exact: 11 bits
        for (int32_t theta = 0; theta <= last_theta; ++theta) {
            const pair p = two_product(sine_of_degree[theta], s_hi);
            value[theta] = fast_two_sum(p.hi, p.lo + sine_of_degree[theta] * s_lo);
        }
    }
};
const sine_square_degrees sine_square_degree;

// 10^x for |x| <= 200 as m 2^e, m a normalised pair within 2^-73 relative of its share.
struct power_of_ten {
    pair mantissa;
    int32_t exponent;
};

power_of_ten ten_to_the(long double x) {
    // x exactly as two doubles: its 64 bits are 53 and at most 11.
    const double xh = static_cast<double>(x);
    const double xl = static_cast<double>(x - xh);
    // y = x log2(10) = n / 64 + r, |r| <= 1/128, r within 2^-92.
    const pair p = two_product(xh, log2_of_10[0]);
    const double n = (p.hi * 64 + 0x1.8p52) - 0x1.8p52; // nearest integer, |p.hi * 64| < 2^16
    const double d = p.hi - n / 64;                     // exact
    const double t = p.lo + (xh * log2_of_10[1] +
                             (xl * log2_of_10[0] + (xl * log2_of_10[1] + xh * log2_of_10[2])));
    const pair r = two_sum(d, t);
    // z = r ln 2, |z| < 0.0055; e^z by its series to z^7 (the rest is below 2^-75.5).
    const pair q = two_product(r.hi, ln_2[0]);
    const pair z = fast_two_sum(q.hi, q.lo + (r.hi * ln_2[1] + r.lo * ln_2[0]));
    const pair z2 = two_product(z.hi, z.hi);
    const double cubic =
        z.hi * z.hi * z.hi *
        (1.0 / 6 + z.hi * (1.0 / 24 + z.hi * (1.0 / 120 + z.hi * (1.0 / 720 + z.hi / 5040))));
    const pair u = two_sum(z.hi, z2.hi * 0.5);
    const double small = u.lo + (z.lo + (z2.lo * 0.5 + z.hi * z.lo) + cubic);
    const pair one = two_sum(1.0, u.hi);
    const pair e = fast_two_sum(one.hi, one.lo + small);
    const auto k = static_cast<int64_t>(n);
    return {multiply(two_to_sixty_fourths[k & 63], e), static_cast<int32_t>(k >> 6)};
}

// The weight of gain_db at theta when its double is certain; false when in doubt or out of the
// range the estimate covers (|gain| above 2000 dB, a polar angle outside 0..180).
bool fast_cell_weight(double gain_db, int32_t theta, double& weight) {
    if (!fast_weights || !(std::fabs(gain_db) <= 2000) || theta < 0 || theta > last_theta)
        return false;
    if (theta == 0) { // sin 0 = 0 and a finite power: +0
        weight = 0;
        return true;
    }
    const power_of_ten p = ten_to_the(static_cast<long double>(gain_db) / 10);
    pair w = multiply(p.mantissa, sine_square_degree.value[theta]);
    // Times 2^e, exact: every weight here lies between 2^-800 and 2^700.
    const double scale = std::bit_cast<double>(static_cast<uint64_t>(p.exponent + 1023) << 52);
    w.hi *= scale;
    w.lo *= scale;
    const auto bits = std::bit_cast<uint64_t>(w.hi);
    constexpr uint64_t fraction_bits = (uint64_t{1} << 52) - 1;
    // At a power of two the rounding interval is lopsided: left to the long double form.
    if ((bits & fraction_bits) == 0) return false;
    const double half_ulp = std::bit_cast<double>((bits & ~fraction_bits) - (uint64_t{53} << 52));
    if (std::fabs(w.lo) + w.hi * 0x1p-60 >= half_ulp) return false;
    weight = w.hi;
    return true;
}

} // namespace

gain_field cut_gain_field(std::string_view line) {
    gain_field f;
    if (static_cast<int32_t>(line.size()) < gain_column) return f;
    std::string_view cut = line.substr(gain_column - 1, gain_width);
    std::memcpy(f.text, cut.data(), cut.size());
    f.length = static_cast<int32_t>(cut.size());

    std::size_t comma = cut.find(',');
    int32_t comma_position = comma == std::string_view::npos ? 0 : static_cast<int32_t>(comma) + 1;
    if (comma_position != 5 && comma_position != 8) return f;

    // Keep what stands before the comma and only the last two characters of the field.
    int32_t left = comma_position - 1;
    char right[2];
    int32_t right_length = f.length < 2 ? f.length : 2;
    std::memcpy(right, f.text + f.length - right_length, static_cast<std::size_t>(right_length));
    f.text[left] = '.';
    std::memcpy(f.text + left + 1, right, static_cast<std::size_t>(right_length));
    f.length = left + 1 + right_length;
    f.text[f.length] = 0;
    f.comma_replaced = true;
    return f;
}

bool plain_decimal(std::string_view text, long double& value) {
    // 10^k, exact in long double for k <= 27.
    static constexpr long double powers_of_ten[19] = {
        1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L, 1e9L,
        1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
    int64_t digits = 0;
    int32_t digit_count = 0, fraction_digits = 0;
    bool negative = false, signed_ = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digit_count > 18) return false;
            digits = digits * 10 + (c - '0');
            fraction_digits += point ? 1 : 0;
        } else if (c == ' ' || c == '\t') {
            continue;
        } else if (c == '.' && !point) {
            point = true;
        } else if ((c == '-' || c == '+') && !signed_ && !point && digit_count == 0) {
            signed_ = true;
            negative = c == '-';
        } else {
            return false;
        }
    }
    if (digits == 0) { // no significant digit reads as +0, whatever the sign
        value = 0;
        return true;
    }
    // Both operands exact: one correctly rounded division, as the decimal conversion rounds.
    const long double magnitude = static_cast<long double>(digits) / powers_of_ten[fraction_digits];
    value = negative ? -magnitude : magnitude;
    return true;
}

double cell_weight_from_power(long double power, int32_t theta) {
    long double b = sine_of(theta);
    return static_cast<double>(b * power * square_degree);
}

double cell_weight_reference(double gain_db, int32_t theta) {
    return cell_weight_from_power(std::pow(10.0L, static_cast<long double>(gain_db) / 10), theta);
}

bool cell_weight_if_certain(double gain_db, int32_t theta, double& weight) {
    return fast_cell_weight(gain_db, theta, weight);
}

double cell_weight_of(double gain_db, int32_t theta) {
    double weight;
    if (fast_cell_weight(gain_db, theta, weight)) return weight;
    return cell_weight_reference(gain_db, theta);
}

void record_gain(far_field& table, int32_t theta, int32_t phi, double gain_db) {
    int32_t k = cell_index(phi, theta);
    table.gain_db[k] = gain_db;
    float single = static_cast<float>(gain_db);
    if (single > table.max_gain_db) {
        table.max_gain_db = single;
        table.max_phi = static_cast<int16_t>(phi);
        table.max_theta = static_cast<int16_t>(theta);
    }
    table.cell_weight[k] = cell_weight_of(gain_db, theta);
}

void finish_loading(far_field& table) {
    if (static_cast<float>(table.gain_db[cell_index(0, 90)]) == table.max_gain_db)
        table.max_theta = 90;
}

} // namespace tervala
