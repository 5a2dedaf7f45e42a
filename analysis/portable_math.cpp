// The elementary functions in double-double arithmetic: each argument reduced exactly (or to
// about 2^-100), a short series on what remains, one rounding at the end.
#include "analysis/portable_math.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "analysis/double_double.h"

namespace tervala::portable {

namespace {

using namespace dd;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// ln 2 and pi / 2 in three parts; 1 / ln 10, pi and pi / 2 as pairs.
constexpr double ln2_parts[3] = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56,
                                 0x1.7b57a079a1934p-111};
constexpr double half_pi_parts[3] = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54,
                                     -0x1.f1976b7ed8fbcp-110};
constexpr pair inverse_ln10 = {0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};
constexpr pair pi_pair = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr pair half_pi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// 1/3, 1/5, 2/3 and the reciprocal factorials the series take in pairs.
constexpr pair third = {0x1.5555555555555p-2, 0x1.5555555555555p-56};
constexpr pair fifth = {0x1.999999999999ap-3, -0x1.999999999999ap-57};
constexpr pair two_thirds = {0x1.5555555555555p-1, 0x1.5555555555555p-55};
constexpr pair inverse_3_factorial = {0x1.5555555555555p-3, 0x1.5555555555555p-57};
constexpr pair inverse_4_factorial = {0x1.5555555555555p-5, 0x1.5555555555555p-59};
constexpr pair inverse_5_factorial = {0x1.1111111111111p-7, 0x1.1111111111111p-63};
constexpr pair inverse_6_factorial = {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65};
constexpr pair inverse_7_factorial = {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73};
constexpr pair inverse_8_factorial = {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76};
constexpr pair inverse_9_factorial = {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73};

// ln(j / 64) for j = 45..91, and atan(j / 8) for j = 0..8, as pairs.
// clang-format off
constexpr int first_sixty_fourth = 45;
constexpr pair log_of_sixty_fourths[] = {
    {-0x1.68ac83e9c6a14p-2, -0x1.a64eadd740178p-58}, {-0x1.522ae0738a3d8p-2, 0x1.8f7e9b38a6979p-57},
    {-0x1.3c25277333184p-2, 0x1.2ad27e50a8ec6p-56}, {-0x1.269621134db92p-2, -0x1.e0efadd9db02bp-56},
    {-0x1.1178e8227e47cp-2, 0x1.0e63a5f01c691p-57}, {-0x1.f991c6cb3b379p-3, -0x1.f665066f980a2p-57},
    {-0x1.d1037f2655e7bp-3, -0x1.60629242471a2p-57}, {-0x1.a93ed3c8ad9e3p-3, -0x1.bcafa9de97203p-57},
    {-0x1.823c16551a3c2p-3, 0x1.1232ce70be781p-57}, {-0x1.5bf406b543db2p-3, 0x1.1f5b44c0df7e7p-61},
    {-0x1.365fcb0159016p-3, -0x1.7d411a5b944adp-58}, {-0x1.1178e8227e47cp-3, 0x1.0e63a5f01c691p-58},
    {-0x1.da727638446a2p-4, -0x1.401fa71733019p-58}, {-0x1.9335e5d594989p-4, 0x1.478a85704ccb7p-58},
    {-0x1.4d3115d207eacp-4, -0x1.769f42c7842ccp-58}, {-0x1.08598b59e3a07p-4, 0x1.dd7009902bf32p-58},
    {-0x1.894aa149fb343p-5, -0x1.a8be97660a23dp-60}, {-0x1.0415d89e74444p-5, -0x1.c05cf1d753622p-59},
    {-0x1.0205658935847p-6, -0x1.27c8e8416e71fp-60}, {0x0.0p+0, 0x0.0p+0},
    {0x1.fc0a8b0fc03e4p-7, -0x1.83092c59642a1p-62}, {0x1.f829b0e783300p-6, 0x1.33e3f04f1ef23p-60},
    {0x1.77458f632dcfcp-5, 0x1.18d3ca87b9296p-59}, {0x1.f0a30c01162a6p-5, 0x1.85f325c5bbacdp-59},
    {0x1.341d7961bd1d1p-4, -0x1.b599f227becbbp-58}, {0x1.6f0d28ae56b4cp-4, -0x1.906d99184b992p-58},
    {0x1.a926d3a4ad563p-4, 0x1.942f48aa70ea9p-58}, {0x1.e27076e2af2e6p-4, -0x1.61578001e0162p-60},
    {0x1.0d77e7cd08e59p-3, 0x1.9a5dc5e9030acp-57}, {0x1.29552f81ff523p-3, 0x1.301771c407dbfp-57},
    {0x1.44d2b6ccb7d1ep-3, 0x1.9f4f6543e1f88p-57}, {0x1.5ff3070a793d4p-3, -0x1.bc60efafc6f6ep-58},
    {0x1.7ab890210d909p-3, 0x1.be36b2d6a0608p-59}, {0x1.9525a9cf456b4p-3, 0x1.d904c1d4e2e26p-57},
    {0x1.af3c94e80bff3p-3, -0x1.398cff3641985p-58}, {0x1.c8ff7c79a9a22p-3, -0x1.4f689f8434012p-57},
    {0x1.e27076e2af2e6p-3, -0x1.61578001e0162p-59}, {0x1.fb9186d5e3e2bp-3, -0x1.caaae64f21acbp-57},
    {0x1.0a324e27390e3p-2, 0x1.7dcfde8061c03p-56}, {0x1.1675cababa60ep-2, 0x1.ce63eab883717p-61},
    {0x1.22941fbcf7966p-2, -0x1.76f5eb09628afp-56}, {0x1.2e8e2bae11d31p-2, -0x1.8f4cdb95ebdf9p-56},
    {0x1.3a64c556945eap-2, -0x1.c68651945f97cp-57}, {0x1.4618bc21c5ec2p-2, 0x1.f42decdeccf1dp-56},
    {0x1.51aad872df82dp-2, 0x1.3927ac19f55e3p-59}, {0x1.5d1bdbf5809cap-2, 0x1.4236383dc7fe1p-56},
    {0x1.686c81e9b14afp-2, -0x1.ddea0f7f58e3dp-57},
};
constexpr pair atan_of_eighths[9] = {
    {0x0.0p+0, 0x0.0p+0}, {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57}, {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56}, {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56}, {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
// clang-format on

// The nearest integer to x, |x| < 2^51 (ties to even, as the rounding mode rounds).
inline double nearest_integer(double x) {
    return (x + 0x1.8p52) - 0x1.8p52;
}

// v 2^k, in steps that keep each factor a normal power of two: one rounding at most.
double times_power_of_two(double v, int k) {
    while (k > 1000) {
        v *= 0x1p1000;
        k -= 1000;
    }
    while (k < -1000) {
        v *= 0x1p-1000;
        k += 1000;
    }
    return v * std::bit_cast<double>(static_cast<uint64_t>(k + 1023) << 52);
}

// e^x = 2^k t_j (1 + s), t_j = 2^(j/64): x = (64 k + j) ln 2 / 64 + r, s = e^r - 1 to about
// 2^-85 of itself (|r| <= ln 2 / 128). For |x| below 750.
struct exp_parts {
    pair s;
    int j, k;
};

exp_parts exp_reduce(pair x) {
    const double n = nearest_integer(x.hi * 0x1.71547652b82fep+6); // x 64 / ln 2
    // n < 2^17: its products with the first two parts of ln 2 / 64 are exact.
    pair r = add(x, negate(two_product(n, ln2_parts[0] / 64)));
    r = add(r, negate(two_product(n, ln2_parts[1] / 64)));
    r = add(r, {-n * (ln2_parts[2] / 64), 0});
    // r + r^2/2 + r^3/6 in pairs; from r^4 on (below 2^-34) in doubles.
    const double t = r.hi;
    const double tail =
        t * t * t * t *
        (1.0 / 24 +
         t * (1.0 / 120 + t * (1.0 / 720 + t * (1.0 / 5040 + t * (1.0 / 40320 + t / 362880)))));
    const pair r2 = multiply(r, r);
    pair s = add(r, {r2.hi / 2, r2.lo / 2});
    s = add(s, multiply(multiply(r2, r), inverse_3_factorial));
    s = add(s, {tail, 0});
    const auto m = static_cast<int64_t>(n);
    return {s, static_cast<int>(m & 63), static_cast<int>(m >> 6)};
}

// e^x as a pair in [0.98, 2) and its power of two.
pair exp_pair(pair x, int& k) {
    const exp_parts p = exp_reduce(x);
    k = p.k;
    const pair t = two_to_sixty_fourths[p.j];
    return add(t, multiply(t, p.s));
}

// ln x for finite x > 0, to about 2^-95.
pair log_pair(double x) {
    int e;
    double m = std::frexp(x, &e); // exact: x = m 2^e, m in [0.5, 1)
    if (m < 0x1.6a09e667f3bcdp-1) {
        m *= 2;
        --e;
    }
    // m in [0.707, 1.415): ln m = ln c + 2 atanh s, c = j/64 nearest m, s = (m - c)/(m + c),
    // |s| < 0.0056; m - c is exact.
    const int j = static_cast<int>(nearest_integer(m * 64));
    const double c = j / 64.0;
    const pair s = divide({m - c, 0}, two_sum(m, c));
    const pair s2 = multiply(s, s);
    const double z = s2.hi;
    // 2 s + 2 s^3/3 in pairs; from 2 s^5/5 on (below 2^-29 of the sum) in doubles.
    const double tail = s.hi * z * z * (2.0 / 5 + z * (2.0 / 7 + z * (2.0 / 9 + z * (2.0 / 11))));
    pair series = add({2 * s.hi, 2 * s.lo}, multiply(multiply(s2, s), two_thirds));
    series = add(series, {tail, 0});
    pair result = add(log_of_sixty_fourths[j - first_sixty_fourth], series);
    if (e != 0) {
        const auto n = static_cast<double>(e);
        const pair e_ln2 = add(two_product(n, ln2_parts[0]),
                               add(two_product(n, ln2_parts[1]), {n * ln2_parts[2], 0}));
        result = add(e_ln2, result);
    }
    return result;
}

// The reduction of x by quarter turns: x = n pi/2 + r, |r| <= pi/4 (a little more when n is
// large), and n mod 4.
pair reduce_quarter_turns(double x, int& quadrant) {
    const double n = nearest_integer(x * 0x1.45f306dc9c883p-1); // x 2 / pi
    pair r = add({x, 0}, negate(two_product(n, half_pi_parts[0])));
    r = add(r, negate(two_product(n, half_pi_parts[1])));
    r = add(r, {-n * half_pi_parts[2], 0});
    quadrant = static_cast<int>(static_cast<int64_t>(n) & 3);
    return r;
}

// sin r and cos r for |r| <= pi/4: Taylor series, the terms to r^9 (r^8) in pairs, the rest
// (below 2^-28) in doubles.
pair sin_pair(pair r) {
    const pair z = multiply(r, r);
    const double w = z.hi;
    const double tail =
        -1.0 / 39916800 +
        w * (1.0 / 6227020800 +
             w * (-1.0 / 1307674368000 +
                  w * (1.0 / 355687428096000 +
                       w * (-1.0 / 121645100408832000 +
                            w * (1.0 / 51090942171709440000.0 - w / 25852016738884976640000.0)))));
    pair p = add(inverse_9_factorial, {w * tail, 0});
    p = add(negate(inverse_7_factorial), multiply(z, p));
    p = add(inverse_5_factorial, multiply(z, p));
    p = add(negate(inverse_3_factorial), multiply(z, p));
    p = add({1, 0}, multiply(z, p));
    return multiply(r, p);
}

pair cos_pair(pair r) {
    const pair z = multiply(r, r);
    const double w = z.hi;
    const double tail =
        -1.0 / 3628800 +
        w * (1.0 / 479001600 +
             w * (-1.0 / 87178291200 +
                  w * (1.0 / 20922789888000 +
                       w * (-1.0 / 6402373705728000 +
                            w * (1.0 / 2432902008176640000.0 - w / 1124000727777607680000.0)))));
    pair p = add(inverse_8_factorial, {w * tail, 0});
    p = add(negate(inverse_6_factorial), multiply(z, p));
    p = add(inverse_4_factorial, multiply(z, p));
    p = add({-0.5, 0}, multiply(z, p));
    return add({1, 0}, multiply(z, p));
}

// atan q for 0 <= q <= 1 (a hair above is fine): atan q = atan c + atan t, c = j/8 nearest q,
// t = (q - c)/(1 + q c), |t| <= 1/15; t - t^3/3 + t^5/5 in pairs, the rest in doubles.
pair atan_unit(pair q) {
    const int j = static_cast<int>(nearest_integer(q.hi * 8));
    const double c = j / 8.0;
    const pair t = divide(add(q, {-c, 0}), add({1, 0}, multiply(q, {c, 0})));
    const pair t2 = multiply(t, t);
    const double z = t2.hi;
    const double tail =
        z * z * z *
        (-1.0 / 7 +
         z * (1.0 / 9 +
              z * (-1.0 / 11 +
                   z * (1.0 / 13 + z * (-1.0 / 15 + z * (1.0 / 17 + z * (-1.0 / 19 + z / 21)))))));
    pair p = add({1, 0}, multiply(t2, add(negate(third), multiply(t2, fifth))));
    p = add(p, {tail, 0});
    return add(atan_of_eighths[j], multiply(t, p));
}

bool greater(pair a, pair b) {
    return a.hi > b.hi || (a.hi == b.hi && a.lo > b.lo);
}

pair magnitude(pair a) {
    return a.hi < 0 ? negate(a) : a;
}

// atan2 of pairs, finite and not both 0, each of magnitude between 2^-900 and 2^900.
pair atan2_pair(pair y, pair x) {
    const pair ay = magnitude(y), ax = magnitude(x);
    const bool steep = greater(ay, ax);
    pair a = atan_unit(steep ? divide(ax, ay) : divide(ay, ax));
    if (steep) a = add(half_pi, negate(a));
    if (x.hi < 0) a = add(pi_pair, negate(a));
    return y.hi < 0 ? negate(a) : a;
}

// The square root of a pair a >= 0: one Newton step from the correctly rounded root of a.hi.
pair square_root(pair a) {
    if (a.hi <= 0) return {0, 0};
    const double s = std::sqrt(a.hi);
    const pair e = add(a, negate(two_product(s, s)));
    return fast_two_sum(s, e.hi / (2 * s));
}

} // namespace

double exp(double x) {
    if (std::isnan(x)) return x + x;
    if (x > 0x1.62e42fefa39efp+9) return infinity; // above ln of the largest double
    if (x < -0x1.74910d52d3052p+9) return 0;       // below ln of half the least subnormal
    int k;
    const pair m = exp_pair({x, 0}, k);
    return times_power_of_two(m.hi, k);
}

double expm1(double x) {
    if (std::isnan(x)) return x + x;
    if (std::fabs(x) < 0x1p-54) return x; // also keeps the sign of 0
    if (x > 700) return exp(x);
    if (x < -40) return -1; // e^x below 2^-57 does not move -1
    const exp_parts p = exp_reduce({x, 0});
    if (p.j == 0 && p.k == 0) return p.s.hi; // |x| <= ln 2 / 128: s itself, to its own digits
    const pair t = two_to_sixty_fourths[p.j];
    const pair e = add(t, multiply(t, p.s));
    const double scale = times_power_of_two(1, p.k);
    return add({e.hi * scale, e.lo * scale}, {-1, 0}).hi;
}

double log(double x) {
    if (std::isnan(x)) return x + x;
    if (x < 0) return not_a_number;
    if (x == 0) return -infinity;
    if (std::isinf(x)) return x;
    return log_pair(x).hi;
}

double log10(double x) {
    if (std::isnan(x)) return x + x;
    if (x < 0) return not_a_number;
    if (x == 0) return -infinity;
    if (std::isinf(x)) return x;
    return multiply(log_pair(x), inverse_ln10).hi;
}

double pow(double x, double y) {
    if (y == 0 || x == 1) return 1;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double ax = std::fabs(x);
    if (std::isinf(y)) {
        if (ax == 1) return 1;
        return (ax < 1) == (y < 0) ? infinity : 0;
    }
    const bool integer = std::floor(y) == y;
    const bool odd = integer && std::fabs(y) < 0x1p53 && std::fmod(y, 2.0) != 0;
    if (x == 0) {
        if (y < 0) return odd ? std::copysign(infinity, x) : infinity;
        return odd ? x : 0;
    }
    if (std::isinf(x)) {
        const double magnitude = y < 0 ? 0 : infinity;
        return x < 0 && odd ? -magnitude : magnitude;
    }
    if (x < 0 && !integer) return not_a_number;
    const double sign = x < 0 && odd ? -1 : 1;
    const pair l = log_pair(ax);
    // y ln|x| beyond +-800 overflows or underflows whatever its last digits.
    if (std::fabs(y) > 0x1p60 || std::fabs(l.hi * y) > 800)
        return sign * ((l.hi > 0) == (y > 0) ? infinity : 0);
    int k;
    const pair m = exp_pair(multiply(l, {y, 0}), k);
    return sign * times_power_of_two(m.hi, k);
}

double sin(double x) {
    if (std::isnan(x) || std::isinf(x)) return not_a_number;
    if (x == 0) return x;
    int quadrant;
    const pair r = reduce_quarter_turns(x, quadrant);
    switch (quadrant) {
    case 0:
        return sin_pair(r).hi;
    case 1:
        return cos_pair(r).hi;
    case 2:
        return -sin_pair(r).hi;
    default:
        return -cos_pair(r).hi;
    }
}

double cos(double x) {
    if (std::isnan(x) || std::isinf(x)) return not_a_number;
    int quadrant;
    const pair r = reduce_quarter_turns(x, quadrant);
    switch (quadrant) {
    case 0:
        return cos_pair(r).hi;
    case 1:
        return -sin_pair(r).hi;
    case 2:
        return -cos_pair(r).hi;
    default:
        return sin_pair(r).hi;
    }
}

double asin(double x) {
    if (std::isnan(x)) return x + x;
    if (!(std::fabs(x) <= 1)) return not_a_number;
    if (std::fabs(x) < 0x1p-30) return x; // x^3/6 is below half a unit of x
    // asin x = atan2(x, sqrt((1 - x)(1 + x))), the root in pairs.
    const pair root = square_root(multiply(two_sum(1, -x), two_sum(1, x)));
    if (root.hi == 0) return std::copysign(half_pi.hi, x);
    return atan2_pair({x, 0}, root).hi;
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (y == 0) return std::signbit(x) ? std::copysign(pi_pair.hi, y) : y;
    if (x == 0) return std::copysign(half_pi.hi, y);
    if (std::isinf(y)) {
        if (std::isinf(x))
            return std::copysign(x > 0 ? 0x1.921fb54442d18p-1 : 0x1.2d97c7f3321d2p+1, y);
        return std::copysign(half_pi.hi, y);
    }
    if (std::isinf(x)) return x > 0 ? std::copysign(0.0, y) : std::copysign(pi_pair.hi, y);
    // Both scaled alike into the range the pairs' products take, exactly.
    const double larger = std::fmax(std::fabs(x), std::fabs(y));
    const double scale = larger > 0x1p900 ? 0x1p-600 : larger < 0x1p-900 ? 0x1p600 : 1;
    const double sy = y * scale, sx = x * scale;
    // A quotient that underflows: the angle is y/x itself (or pi - it, or 0 beside pi).
    if (std::fabs(sy) < 0x1p-900 || std::fabs(sx) < 0x1p-900) {
        if (std::fabs(sx) < std::fabs(sy)) return std::copysign(half_pi.hi, y);
        return x > 0 ? y / x : std::copysign(pi_pair.hi, y);
    }
    return atan2_pair({sy, 0}, {sx, 0}).hi;
}

} // namespace tervala::portable
