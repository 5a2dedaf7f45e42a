// The site, the times, the series and the pointing as the command line gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sky/pointing.h"
#include "sky/site_time.h"

namespace tervala::sky {
namespace {

// Each row is one --site text with either the values it must give or a piece of its refusal. The
// "90,360,0" row shows that latitude 90 and longitude 360 are still accepted, and that a height of
// 0, once written, sets has_height.
TEST(SkyInput, SiteFormsAndRefusals) {
    struct row {
        const char* text;
        bool ok;
        double lat, lon, height;
        bool has_height;
        // Checked only for refused rows, and empty in the accepted ones.
        const char* says; // a piece of the refusal
    };
    const row rows[] = {
        {"52.2,-0.1", true, 52.2, -0.1, 0, false, ""},
        {"-33.9,+18.4,120", true, -33.9, 18.4, 120, true, ""},
        {"90,360,0", true, 90, 360, 0, true, ""},
        {"90.5,0", false, 0, 0, 0, false, "latitude must lie between -90 and 90"},
        {"10,400", false, 0, 0, 0, false, "longitude"},
        {"10,20,20000", false, 0, 0, 0, false, "height"},
        {"10", false, 0, 0, 0, false, "LAT,LON[,HEIGHT_M]"},
        {"10,20,30,40", false, 0, 0, 0, false, "LAT,LON[,HEIGHT_M]"},
        {"10,east", false, 0, 0, 0, false, "\"10,east\""},
        {"nan,0", false, 0, 0, 0, false, "LAT,LON"},
        {"10,,5", false, 0, 0, 0, false, "LAT,LON"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        site s;
        std::string why;
        // ASSERT ends the whole test at the first row whose outcome differs, so later rows go
        // unchecked until it passes.
        ASSERT_EQ(parse_site(r.text, s, why), r.ok) << why;
        if (r.ok) {
            EXPECT_EQ(s.latitude_deg, r.lat);
            EXPECT_EQ(s.longitude_deg, r.lon);
            EXPECT_EQ(s.height_m, r.height);
            EXPECT_EQ(s.has_height, r.has_height);
        } else {
            // Every refusal must name the option as well as the row's own piece, so a message that
            // only states the bound fails.
            EXPECT_NE(why.find("--site"), std::string::npos) << why;
            EXPECT_NE(why.find(r.says), std::string::npos) << why;
        }
    }
}

// Each row is a text and its canonical form with whole seconds, or an empty expectation where
// parse_time must refuse it.
TEST(SkyInput, TimesReadAsGivenOrRefusedNamingTheOption) {
    struct row {
        const char* text;
        const char* as_text; // empty when refused
    };
    const row rows[] = {
        {"2026-12-15T01:30Z", "2026-12-15T01:30:00Z"},
        {"2024-02-29T23:59:59Z", "2024-02-29T23:59:59Z"},
        {"2000-01-01T00:00:07.4Z", "2000-01-01T00:00:07Z"},
        {"1999-12-31T23:59:59.6Z", "2000-01-01T00:00:00Z"}, // rounding carries into the day
        {"2023-02-29T00:00Z", ""},                          // no such date
        {"2023-04-31T00:00Z", ""},
        {"2023-01-01T24:00Z", ""},
        {"2023-01-01T12:60Z", ""},
        {"2023-01-01T12:00:60Z", ""},
        {"2023-01-01T12:00", ""},      // no Z
        {"2023-01-01 12:00Z", ""},     // no T
        {"2023-01-01T12:00:5Z", ""},   // one-digit seconds
        {"2023-01-01T12:00:05.Z", ""}, // a point without digits
        {"2023-1-01T12:00Z", ""},
        {"1850-01-01T00:00Z", ""}, // outside the ephemerides' years
        {"tomorrow", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        utc_time t;
        std::string why;
        bool ok = parse_time(r.text, "--time-end", t, why);
        // An empty as_text marks a row that must be refused, so success must equal "expected text
        // is non-empty".
        ASSERT_EQ(ok, *r.as_text != 0) << why;
        if (ok)
            EXPECT_EQ(time_text(t), r.as_text);
        else
            EXPECT_EQ(why.rfind("--time-end takes a UTC time", 0), 0u) << why;
    }
}

// The step is in minutes. From 23:00 to 01:00 every 30 minutes there are 120/30 = 4 steps, which
// gives 5 times including the end. Against 00:59 the last step misses, which leaves 4 times.
TEST(SkyInput, SeriesIncludesTheEndOnlyWhenAStepLandsOnIt) {
    utc_time start, end_on, end_off;
    std::string why;
    ASSERT_TRUE(parse_time("2026-03-01T23:00Z", "--time", start, why));
    ASSERT_TRUE(parse_time("2026-03-02T01:00Z", "--time-end", end_on, why));
    ASSERT_TRUE(parse_time("2026-03-02T00:59Z", "--time-end", end_off, why));
    std::vector<utc_time> times;
    ASSERT_TRUE(time_series(start, 30, end_on, times, why));
    std::vector<std::string> text;
    for (const utc_time& t : times)
        text.push_back(time_text(t));
    EXPECT_EQ(text, (std::vector<std::string>{"2026-03-01T23:00:00Z", "2026-03-01T23:30:00Z",
                                              "2026-03-02T00:00:00Z", "2026-03-02T00:30:00Z",
                                              "2026-03-02T01:00:00Z"}));
    // The same vector is passed again, and its size of 4 shows that time_series replaces the
    // earlier contents rather than appending to them.
    ASSERT_TRUE(time_series(start, 30, end_off, times, why));
    EXPECT_EQ(times.size(), 4u);
    // A step of a third of a minute lands on the end despite its rounding.
    ASSERT_TRUE(time_series(start, 1.0 / 3, end_on, times, why));
    // 120 minutes divided by 1/3 is 360 steps, so 361 times. This holds only if the repeated
    // third-minute step does not drift past 01:00.
    EXPECT_EQ(times.size(), 361u);
    // A single time: start equal to the end.
    ASSERT_TRUE(time_series(start, 10, start, times, why));
    EXPECT_EQ(times.size(), 1u);

    EXPECT_FALSE(time_series(end_on, 10, start, times, why));
    EXPECT_NE(why.find("--time-end lies before --time"), std::string::npos);
    EXPECT_FALSE(time_series(start, 0, end_on, times, why));
    EXPECT_NE(why.find("--time-step"), std::string::npos);
    // A step of a millionth of a minute would make about 1.2e8 times, and the refusal names the
    // count limit.
    EXPECT_FALSE(time_series(start, 1e-6, end_on, times, why));
    EXPECT_NE(why.find("more than"), std::string::npos);
}

// Accepted forms are azimuth,elevation, ra=/dec= in degrees or sexagesimal, l=/b=, and the
// lowercase bodies. Azimuth -90 comes back as 270.
TEST(SkyInput, PointingForms) {
    struct row {
        const char* text;
        point_kind kind;
        double a, b;
    };
    const row rows[] = {
        {"180,45", point_kind::az_el, 180, 45},
        {"-90,10", point_kind::az_el, 270, 10},
        {"ra=83.633,dec=22.0145", point_kind::icrs, 83.633, 22.0145},
        {"ra=05:34:32.0,dec=+22:00:52", point_kind::icrs, 83.633333333333333, 22.014444444444444},
        {"ra=12:00:00,dec=-00:30:00", point_kind::icrs, 180, -0.5},
        {"l=0,b=-90", point_kind::galactic, 0, -90},
        {"moon", point_kind::moon, 0, 0},
        {"sun", point_kind::sun, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        pointing p;
        std::string why;
        ASSERT_TRUE(parse_point(r.text, p, why)) << why;
        EXPECT_EQ(p.kind, r.kind);
        EXPECT_NEAR(p.a_deg, r.a, 1e-12);
        EXPECT_NEAR(p.b_deg, r.b, 1e-12);
    }
    // The refusals include a capitalised "Moon", dec given before ra, and az=/el= keywords, so
    // both names and order are strict.
    const char* refused[] = {"",
                             "Moon",
                             "180",
                             "180,95",
                             "ra=10",
                             "ra=25:00:00,dec=0",
                             "ra=10:61:00,dec=0",
                             "ra=1,dec=91",
                             "l=1,b=-91",
                             "dec=1,ra=2",
                             "az=1,el=2",
                             "1,2,3"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        pointing p;
        std::string why;
        EXPECT_FALSE(parse_point(text, p, why));
        // Each refusal message must begin with "--point".
        EXPECT_EQ(why.rfind("--point", 0), 0u) << why;
    }
}

// A boresight takes theta in 0–180 and phi in 0–360. A lone angle above 360 is refused, and its
// message begins with whatever option name was passed in.
TEST(SkyInput, BoresightAndAngles) {
    double theta = 0, phi = 0, roll = 0;
    std::string why;
    ASSERT_TRUE(parse_boresight("90,270", theta, phi, why));
    EXPECT_EQ(theta, 90);
    EXPECT_EQ(phi, 270);
    for (const char* bad : {"181,0", "0,361", "0", "a,b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parse_boresight(bad, theta, phi, why));
        EXPECT_EQ(why.rfind("--boresight takes THETA,PHI", 0), 0u);
    }
    ASSERT_TRUE(parse_angle("-45.5", "--roll", roll, why));
    EXPECT_EQ(roll, -45.5);
    EXPECT_FALSE(parse_angle("400", "--azimuth-of-phi0", roll, why));
    EXPECT_EQ(why.rfind("--azimuth-of-phi0 takes an angle", 0), 0u);
}

} // namespace
} // namespace tervala::sky
