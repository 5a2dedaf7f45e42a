// ERFA's frames, sidereal time and ephemerides at one site and time.
#include "sky/sky_instant.h"

#include <cmath>

#include <erfa.h>
#include <erfam.h>

namespace tervala::sky {

namespace {

constexpr double metres_per_au = ERFA_DAU;

mat3 of_erfa(double r[3][3]) {
    mat3 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = r[i][j];
    return m;
}

mat3 make_galactic_to_icrs() {
    // The columns are the galactic axes (l 0, l 90, b 90) as ERFA places them in the ICRS.
    vec3 axes[3];
    const double lb[3][2] = {{0, 0}, {ERFA_DPI / 2, 0}, {0, ERFA_DPI / 2}};
    for (int k = 0; k < 3; ++k) {
        double ra = 0, dec = 0;
        eraG2icrs(lb[k][0], lb[k][1], &ra, &dec);
        eraS2c(ra, dec, axes[k].data());
    }
    return mat3::from_columns(axes[0], axes[1], axes[2]);
}

body body_from(const vec3& gcrs_from_site_m, const mat3& icrs_to_local, double radius_m) {
    body b;
    b.distance_m = std::sqrt(dot(gcrs_from_site_m, gcrs_from_site_m));
    b.local = icrs_to_local * normalized(gcrs_from_site_m);
    b.radius_deg = std::asin(radius_m / b.distance_m) / degree;
    return b;
}

} // namespace

const mat3& galactic_to_icrs() {
    static const mat3 m = make_galactic_to_icrs();
    return m;
}

vec3 icrs_of_galactic(double l_deg, double b_deg) {
    return galactic_to_icrs() * spherical_direction(l_deg, b_deg);
}

sky_instant instant_at(const site& where, const utc_time& when) {
    double utc1 = 0, utc2 = 0, tai1 = 0, tai2 = 0, tt1 = 0, tt2 = 0, ut11 = 0, ut12 = 0;
    utc_julian(when, utc1, utc2);
    eraUtctai(utc1, utc2, &tai1, &tai2);
    eraTaitt(tai1, tai2, &tt1, &tt2);
    eraUtcut1(utc1, utc2, 0.0, &ut11, &ut12);

    // GCRS to ITRS (bias, precession, nutation, Earth rotation; no polar motion).
    double c2t[3][3];
    eraC2t06a(tt1, tt2, ut11, ut12, 0.0, 0.0, c2t);
    // ITRS to east-north-up at the geodetic latitude and longitude.
    double lon = where.longitude_deg * degree, lat = where.latitude_deg * degree;
    double enu[3][3];
    eraIr(enu);
    eraRz(lon, enu);
    eraRy(ERFA_DPI / 2 - lat, enu);
    // Now x points south, y east, z up: reorder to east, north, up.
    mat3 sez = of_erfa(enu);
    mat3 to_enu;
    to_enu.m[0][0] = 0, to_enu.m[0][1] = 1, to_enu.m[0][2] = 0;
    to_enu.m[1][0] = -1, to_enu.m[1][1] = 0, to_enu.m[1][2] = 0;
    to_enu.m[2][0] = 0, to_enu.m[2][1] = 0, to_enu.m[2][2] = 1;
    mat3 itrs_to_local = to_enu * sez;
    mat3 gcrs_to_itrs = of_erfa(c2t);

    sky_instant s;
    s.icrs_to_local = itrs_to_local * gcrs_to_itrs;
    s.galactic_to_local = s.icrs_to_local * galactic_to_icrs();
    s.lst_hours = eraAnp(eraGst06a(ut11, ut12, tt1, tt2) + lon) / (2 * ERFA_DPI) * 24;

    // The site in the GCRS, metres.
    double site_itrs[3];
    eraGd2gc(ERFA_WGS84, lon, lat, where.height_m, site_itrs);
    vec3 site_gcrs = gcrs_to_itrs.transposed() * vec3{site_itrs[0], site_itrs[1], site_itrs[2]};

    double moon_pv[2][3];
    eraMoon98(tt1, tt2, moon_pv);
    vec3 moon{};
    for (int i = 0; i < 3; ++i)
        moon[i] = moon_pv[0][i] * metres_per_au - site_gcrs[i];
    s.moon = body_from(moon, s.icrs_to_local, moon_radius_m);

    // The Sun from the Earth's heliocentric position (ERFA's Earth ephemeris).
    double earth_h[2][3], earth_b[2][3];
    eraEpv00(tt1, tt2, earth_h, earth_b);
    vec3 sun{};
    for (int i = 0; i < 3; ++i)
        sun[i] = -earth_h[0][i] * metres_per_au - site_gcrs[i];
    s.sun = body_from(sun, s.icrs_to_local, sun_radius_m);
    return s;
}

} // namespace tervala::sky
