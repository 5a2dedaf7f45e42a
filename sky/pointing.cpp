// Parsing the pointing, the boresight and the roll.
#include "sky/pointing.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "sky/sky_words.h"

namespace tervala::sky {

namespace {

// "A:B:C" as A + B/60 + C/3600 with the sign of A (also "-00:30:00"); minutes and seconds
// below 60.
bool sexagesimal(std::string_view text, double& value) {
    // The sign is taken from the text, not from A, so "-00:30:00" gives -0.5 even though A reads
    // as 0.
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    auto parts = split(text, ':');
    if (parts.size() != 3) return false;
    double a = 0, b = 0, c = 0;
    for (auto p : parts)
        if (p.empty() || p.front() == '-' || p.front() == '+') return false;
    // Minutes and seconds must be below 60; A has no bound here. For example, "12:30:36" gives 12
    // + 0.5 + 0.01 = 12.51.
    if (!number(parts[0], a) || !number(parts[1], b) || !number(parts[2], c) || b >= 60 || c >= 60)
        return false;
    value = (a + b / 60 + c / 3600) * (negative ? -1 : 1);
    return true;
}

} // namespace

// The exact words "moon" and "sun" are tried first. Then the text must split into two parts at a
// comma: an "ra="/"dec=" pair, an "l="/"b=" pair, or else plain azimuth and elevation. out is
// written only on success.
bool parse_point(std::string_view text, pointing& out, std::string& why) {
    const std::string forms =
        "--point takes AZ,EL; ra=RA,dec=DEC (RA in degrees or HH:MM:SS.s, DEC in degrees or "
        "+-DD:MM:SS); l=L,b=B; moon; or sun";
    auto fail = [&](const std::string& detail) {
        // An empty detail gives the list of accepted forms together with the text; a non-empty
        // detail names only the limit that was broken.
        why = detail.empty() ? forms + ", not \"" + std::string(text) + "\"" : "--point: " + detail;
        return false;
    };
    pointing p;
    if (text == "moon" || text == "sun") {
        p.kind = text == "moon" ? point_kind::moon : point_kind::sun;
        out = p;
        return true;
    }
    auto parts = split(text, ',');
    if (parts.size() != 2) return fail("");
    if (parts[0].starts_with("ra=") && parts[1].starts_with("dec=")) {
        p.kind = point_kind::icrs;
        std::string_view ra = parts[0].substr(3), dec = parts[1].substr(4);
        if (ra.find(':') != std::string_view::npos) {
            // Sexagesimal RA is in hours, and 15 degrees make an hour: "01:00:00" gives 15. A
            // negative hour is refused before scaling, and 24:00:00 becomes 360, which the range
            // check below refuses.
            if (!sexagesimal(ra, p.a_deg) || p.a_deg < 0) return fail("");
            p.a_deg *= 15;
        } else if (!number(ra, p.a_deg)) {
            return fail("");
        }
        // Sexagesimal declination is already in degrees and is not scaled.
        if (!(dec.find(':') != std::string_view::npos ? sexagesimal(dec, p.b_deg)
                                                      : number(dec, p.b_deg)))
            return fail("");
        // The range checks run after conversion, so they apply to RA given either way.
        if (p.a_deg < 0 || p.a_deg >= 360)
            return fail("the right ascension must lie in 0 .. 24 h (0 .. 360 degrees)");
        if (p.b_deg < -90 || p.b_deg > 90)
            return fail("the declination must lie in -90 .. 90 degrees");
    } else if (parts[0].starts_with("l=") && parts[1].starts_with("b=")) {
        p.kind = point_kind::galactic;
        if (!number(parts[0].substr(2), p.a_deg) || !number(parts[1].substr(2), p.b_deg))
            return fail("");
        // l is kept as given, in -360 .. 360, and is not folded like the azimuth.
        if (p.a_deg < -360 || p.a_deg > 360) return fail("l must lie in -360 .. 360 degrees");
        if (p.b_deg < -90 || p.b_deg > 90) return fail("b must lie in -90 .. 90 degrees");
    } else {
        p.kind = point_kind::az_el;
        if (!number(parts[0], p.a_deg) || !number(parts[1], p.b_deg)) return fail("");
        if (p.a_deg < -360 || p.a_deg > 360)
            return fail("the azimuth must lie in -360 .. 360 degrees");
        if (p.b_deg < -90 || p.b_deg > 90)
            return fail("the elevation must lie in -90 .. 90 degrees");
        // This folds the azimuth into 0 .. 360: -90 gives 270, and 360 gives fmod(720, 360) = 0.
        p.a_deg = std::fmod(p.a_deg + 360, 360);
    }
    out = p;
    return true;
}

// Both angles are written only when both parse and lie in range. Both ends are accepted, so phi
// 360 passes.
bool parse_boresight(std::string_view text, double& theta_deg, double& phi_deg, std::string& why) {
    auto parts = split(text, ',');
    double t = 0, f = 0;
    if (parts.size() != 2 || !number(parts[0], t) || !number(parts[1], f) || t < 0 || t > 180 ||
        f < 0 || f > 360) {
        why = "--boresight takes THETA,PHI in the pattern's frame (theta 0 .. 180, phi 0 .. 360 "
              "degrees), not \"" +
              std::string(text) + "\"";
        return false;
    }
    theta_deg = t;
    phi_deg = f;
    return true;
}

// The option name goes into the message, so one parser serves several options.
bool parse_angle(std::string_view text, std::string_view option, double& deg, std::string& why) {
    double v = 0;
    if (!number(text, v) || v < -360 || v > 360) {
        why = std::string(option) + " takes an angle in degrees (-360 .. 360), not \"" +
              std::string(text) + "\"";
        return false;
    }
    deg = v;
    return true;
}

} // namespace tervala::sky
