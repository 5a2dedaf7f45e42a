// Prints a run's figures for the Python models of the sky tests.
//   sky_probe bodies LAT,LON[,H]     UTC times on standard input, one a line; prints per time
//                                    "lst_h moon_az moon_el sun_az sun_el moon_radius sun_radius"
//   sky_probe rows key=value...      prints one CSV row per time:
//                                    time,lst_h,az,el,t_sky,t_pattern,sky_fraction,earth_fraction
//     map=builtin|FILE.fits  map_mhz=408  mhz=408  beta=-2.55  site=LAT,LON  time=T
//     [time_end=T step=MINUTES]  point=...  pattern=cos:N|iso  grid=DEG  t_earth=290
//     [roll=DEG]  [no_moon=1]
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "sky/builtin_sky_table.h"
#include "sky/cube_map.h"
#include "sky/pointing.h"
#include "sky/sky_instant.h"
#include "sky/sky_map.h"
#include "sky/sky_rows.h"
#include "test_patterns.h"

using namespace tervala;
using namespace tervala::sky;

namespace {

// Every failure ends here: the reason goes to standard error after the program's name, and exit
// status 2 separates it from a finished run's 0.
int fail(const std::string& why) {
    std::fprintf(stderr, "sky_probe: %s\n", why.c_str());
    return 2;
}

// Reads one time per line until standard input ends; the first line that does not parse stops the
// run with status 2, after the lines already printed. Each line's figures come from instant_at at
// the parsed site: azimuth and elevation from each body's local vector, radii in degrees.
int bodies(const char* site_text) {
    site where;
    std::string why;
    if (!parse_site(site_text, where, why)) return fail(why);
    std::string line;
    while (std::getline(std::cin, line)) {
        utc_time t;
        if (!parse_time(line, "time", t, why)) return fail(why);
        sky_instant s = instant_at(where, t);
        az_el moon = az_el_of(s.moon.local), sun = az_el_of(s.sun.local);
        std::printf("%.9f %.9f %.9f %.9f %.9f %.9f %.9f\n", s.lst_hours, moon.azimuth_deg,
                    moon.elevation_deg, sun.azimuth_deg, sun.elevation_deg, s.moon.radius_deg,
                    s.sun.radius_deg);
    }
    return 0;
}

// The defaults go into the map first, then each key=value from argv[2] on replaces or adds an
// entry, so a later repeat of a key wins over an earlier one.
int rows(int argc, char** argv) {
    std::map<std::string, std::string> arg = {
        {"map", "builtin"}, {"map_mhz", "408"}, {"mhz", "408"}, {"beta", "-2.55"},
        {"grid", "1"},      {"t_earth", "290"}, {"roll", "0"},  {"pattern", "iso"}};
    for (int k = 2; k < argc; ++k) {
        std::string a = argv[k];
        auto eq = a.find('=');
        if (eq == std::string::npos) return fail("not key=value: " + a);
        // The split is at the first '=', so a value may itself hold '=': "point=a=b" gives key
        // "point" and value "a=b".
        arg[a.substr(0, eq)] = a.substr(eq + 1);
    }
    std::string why;
    const double mhz = std::stod(arg["mhz"]), beta = std::stod(arg["beta"]);
    cube_map cube;
    // "builtin" hands prepare_sky_map no FITS path, so it works from the built-in table; any other
    // value is taken as the FITS file name.
    const std::string fits = arg["map"] == "builtin" ? "" : arg["map"];
    // The map, given at map_mhz, is prepared for mhz with beta into cube before any settings are
    // parsed, so a bad map fails first.
    if (!prepare_sky_map(builtin_sky_table(), fits, std::stod(arg["map_mhz"]), mhz, beta, cube,
                         why))
        return fail(why);
    sky_settings s;
    if (!parse_site(arg["site"], s.where, why) || !parse_point(arg["point"], s.point, why) ||
        !parse_angle(arg["roll"], "roll", s.roll_deg, why))
        return fail(why);
    s.frequency_mhz = mhz;
    s.t_earth_k = std::stod(arg["t_earth"]);
    // Only the key's presence is checked, so any value, "no_moon=0" included, leaves the Moon out.
    if (arg.count("no_moon")) s.moon_temperature_k = -1; // marks: leave the Moon out below
    const double grid = std::stod(arg["grid"]);
    // Any pattern other than "iso" is read as "cos:N": substr(4) drops the first four characters,
    // so "cos:2.5" gives exponent 2.5.
    pattern p = arg["pattern"] == "iso"
                    ? testing::isotropic_pattern(grid)
                    : testing::cos_power_pattern(grid, std::stod(arg["pattern"].substr(4)));
    utc_time start, end;
    if (!parse_time(arg["time"], "time", start, why)) return fail(why);
    // Without time_end the single start time is the whole series; with it, time_series fills times
    // from start to end in steps of `step` minutes.
    std::vector<utc_time> times{start};
    if (arg.count("time_end")) {
        if (!parse_time(arg["time_end"], "time_end", end, why) ||
            !time_series(start, std::stod(arg["step"]), end, times, why))
            return fail(why);
    }
    no_atmosphere none;
    // The -1 marker from parsing becomes a Moon temperature of 0 K for the run itself, and the
    // flag keeps the choice for the subtraction in the loop.
    bool no_moon = s.moon_temperature_k < 0;
    if (no_moon) s.moon_temperature_k = 0;
    sky_run run(p, cube, none, s);
    for (const utc_time& t : times) {
        sky_row r = run.row_at(t);
        double t_sky = r.beam.t_sky_k, t_pattern = r.beam.t_pattern_k;
        if (no_moon) {
            // The Moon's disc taken back out: the map alone.
            t_sky -= r.beam.moon_k / r.beam.sky_fraction;
            t_pattern -= r.beam.moon_k;
        }
        std::printf("%s,%.9f,%.9f,%.9f,%.9f,%.9f,%.9f,%.9f\n", time_text(t).c_str(), r.lst_hours,
                    r.point_azimuth_deg, r.point_elevation_deg, t_sky, t_pattern,
                    r.beam.sky_fraction, r.beam.earth_fraction);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // bodies needs its site argument, so three arguments at least; rows reads every later argument
    // itself; anything else prints the usage and returns 2.
    if (argc >= 3 && std::string(argv[1]) == "bodies") return bodies(argv[2]);
    if (argc >= 2 && std::string(argv[1]) == "rows") return rows(argc, argv);
    return fail("usage: sky_probe bodies LAT,LON[,H] | sky_probe rows key=value...");
}
