// The sky maps: the 408 MHz table's layout and interpolation, the frequency scaling, the HEALPix
// reader's checks, and the cube map they are resampled into.
#include <gtest/gtest.h>

#include <chealpix.h>
#include <fitsio.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "sky/builtin_sky_table.h"
#include "sky/haslam_table.h"
#include "sky/healpix_map.h"
#include "sky/sky_instant.h"
#include "sky/sky_map.h"

namespace tervala::sky {
namespace {

// A table in the survey's layout whose value is value(k, m), 16 fields of 5 characters a line.
std::string table_text(const std::function<double(int, int)>& value) {
    std::string text;
    int field = 0;
    for (int k = 1; k <= haslam_records; ++k)
        for (int m = 1; m <= haslam_values; ++m) {
            char f[16];
            std::snprintf(f, sizeof f, "%5.1f", value(k, m));
            text += f;
            if (++field % 16 == 0) text += '\n';
        }
    return text + "\n";
}

TEST(SkyTable, LayoutAndBilinearLookup) {
    // Linear in the record and the value, so bilinear interpolation is exact between them; the
    // records step across 360 = 0 degrees from record 90 back to record 1.
    auto value = [](int k, int m) { return 100.0 + 2.0 * k + 0.5 * m; };
    haslam_table table;
    std::string why;
    ASSERT_TRUE(table.read(table_text(value), why)) << why;
    EXPECT_EQ(table.value(1, 1), value(1, 1));
    EXPECT_EQ(table.value(90, 180), value(90, 180));
    struct row {
        double l, b, expected;
    };
    const row rows[] = {
        {4, -90, value(1, 1)},                                       // record 1, south pole
        {8, 0, value(2, 91)},                                        // b = m - 91
        {10, 0.25, 0.5 * value(2, 91) + 0.5 * value(3, 91) + 0.125}, // between both
        {0, 0, value(90, 91)},                                       // 0 is record 90 (360)
        {360, 0, value(90, 91)},
        {2, 0, 0.5 * value(90, 91) + 0.5 * value(1, 91)}, // across 360 = 0
        {-2, 0, 0.5 * value(89, 91) + 0.5 * value(90, 91)},
        {8, 89.5, value(2, 180)}, // above +89: the +89 values
        {8, 90, value(2, 180)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.l) + ", " + std::to_string(r.b));
        EXPECT_NEAR(table.at(r.l, r.b), r.expected, 1e-9);
    }
}

TEST(SkyTable, FieldsOfFiveCharactersWithoutBlanksBetweenThem) {
    // Values of 100 K and more fill their field: "101.0118.2" is two values.
    std::string text = table_text([](int k, int) { return k == 1 ? 101.0 : 20.0; });
    text.replace(5, 5, "118.2");
    haslam_table table;
    std::string why;
    ASSERT_TRUE(table.read(text, why)) << why;
    EXPECT_FLOAT_EQ(static_cast<float>(table.value(1, 1)), 101.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(table.value(1, 2)), 118.2f);

    const std::string good = table_text([](int, int) { return 20; });
    struct bad {
        std::string text;
        const char* says;
    };
    const bad cases[] = {
        {good.substr(0, good.size() - 6) + "\n", "16199 values"}, // one value short
        {good + " 20.0\n", "16201 values"},
        {"  x.y" + good.substr(5), "line 1, field 1"},
        {good.substr(0, 80) + "\n 20.0 20\n" + good.substr(81), "line 2 is not made of fields"},
        {" -1.0" + good.substr(5), "is no temperature"},
    };
    for (const bad& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_FALSE(table.read(c.text, why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

#ifdef TERVALA_HAVE_HASLAM_TABLE
TEST(SkyTable, BuiltInSurveyPeaksAtTheKnownSources) {
    haslam_table table;
    std::string why;
    ASSERT_TRUE(table.read(builtin_sky_table(), why)) << why;
    struct source {
        const char* name;
        double l, b;
    };
    const source sources[] = {{"Cas A", 111.73, -2.13},
                              {"Cyg A", 76.19, 5.76},
                              {"Crab", 184.56, -5.78},
                              {"Vela", 263.9, -3.3},
                              {"Galactic centre", 0, 0}};
    auto record = [](int k) { return (k + 89) % 90 + 1; };
    for (const source& s : sources) {
        SCOPED_TRACE(s.name);
        int k = record(static_cast<int>(std::lround(s.l / 4)));
        int m = static_cast<int>(std::lround(s.b)) + 91;
        double peak = table.value(k, m);
        for (int dk = -1; dk <= 1; ++dk)
            for (int dm = -1; dm <= 1; ++dm)
                if (dk != 0 || dm != 0) {
                    EXPECT_GT(peak, table.value(record(k + dk), m + dm));
                }
    }
    // The Galactic centre is the brightest point of the survey at 1 degree.
    EXPECT_NEAR(table.at(0, 0), 887.5, 0.05);
}

TEST(SkyTable, BuiltInSurveyAt144MHz) {
    // Scaled with -2.55: about 145 K at the coldest, 460 K over the sphere, 12,600 K at the
    // Galactic centre (published figures of the survey at the 2 m band).
    haslam_table table;
    std::string why;
    ASSERT_TRUE(table.read(builtin_sky_table(), why)) << why;
    auto at = [&](double l, double b) {
        return scaled_temperature(table.at(l, b), 408, 144, default_spectral_index);
    };
    double sum = 0, coldest = 1e9;
    int count = 0;
    for (int row = 0; row < 720; ++row) { // equal areas: evenly in sin b
        double b = std::asin(-1 + (row + 0.5) / 360) / degree;
        for (int col = 0; col < 1440; ++col) {
            double t = at((col + 0.5) / 4, b);
            sum += t;
            coldest = std::min(coldest, t);
            ++count;
        }
    }
    EXPECT_NEAR(sum / count, 460, 10);
    EXPECT_NEAR(coldest, 145, 5);
    EXPECT_NEAR(at(0, 0), 12600, 50);
}
#endif

TEST(SkyTable, RunMapFromTheTableOrAFileOrNeither) {
    cube_map cube;
    std::string why;
    EXPECT_FALSE(prepare_sky_map("", "", 408, 144, -2.55, cube, why));
    EXPECT_EQ(why, "this build has no built-in sky map: give --sky-map FILE.fits");
    EXPECT_FALSE(prepare_sky_map("12.0", "", 408, 144, -2.55, cube, why));
    EXPECT_EQ(why.rfind("the built-in sky map: ", 0), 0u) << why;
    // A uniform table at 408 MHz scaled to 204 MHz: (T - T_CMB) 2^2.55 + T_CMB everywhere.
    ASSERT_TRUE(
        prepare_sky_map(table_text([](int, int) { return 30; }), "", 408, 204, -2.55, cube, why))
        << why;
    EXPECT_NEAR(cube.at(vec3{0.3, -0.2, 0.9}), (30 - 2.725) * std::pow(2, 2.55) + 2.725, 1e-3);
    EXPECT_FALSE(prepare_sky_map("", "/nonexistent/map.fits", 408, 144, -2.55, cube, why));
    EXPECT_NE(why.find("/nonexistent/map.fits"), std::string::npos) << why;
}

TEST(SkyTable, FrequencyScalingKeepsTheCmb) {
    // T(f) = (T - 2.725)(f/408)^beta + 2.725: at 408 MHz the map itself, at twice the frequency
    // the excess over the CMB falls by 2^-2.55.
    EXPECT_DOUBLE_EQ(scaled_temperature(50, 408, 408, -2.55), 50);
    EXPECT_NEAR(scaled_temperature(50, 408, 816, -2.55), (50 - 2.725) * 0.17075 + 2.725, 1e-3);
    EXPECT_NEAR(scaled_temperature(2.725, 408, 144, -2.7), 2.725, 1e-12);
}

// A HEALPix map file written with cfitsio: the header the test gives, the values in rows of
// `per_row`.
struct map_header {
    const char* pixtype = "HEALPIX";
    const char* ordering = "RING";
    const char* coordsys = "G";
    const char* unit = "K";
    const char* scheme = "IMPLICIT";
    long nside = 8;
};

std::string write_map(const std::string& name, const map_header& h, std::vector<float> values,
                      long per_row = 64) {
    static const std::string run = std::to_string(std::random_device{}());
    std::string path =
        (std::filesystem::temp_directory_path() / ("tervala_sky_" + run + "_" + name)).string();
    std::filesystem::remove(path);
    fitsfile* f = nullptr;
    int status = 0;
    fits_create_diskfile(&f, path.c_str(), &status);
    fits_create_img(f, 8, 0, nullptr, &status);
    std::string form = std::to_string(per_row) + "E";
    char type[] = "T", *types[] = {type};
    char* forms[] = {form.data()};
    char unit[16];
    std::snprintf(unit, sizeof unit, "%s", h.unit);
    char* units[] = {unit};
    long rows = static_cast<long>(values.size()) / per_row;
    fits_create_tbl(f, BINARY_TBL, rows, 1, types, forms, *h.unit ? units : nullptr, "MAP",
                    &status);
    auto key = [&](const char* k, const char* v) {
        if (*v) fits_write_key(f, TSTRING, k, const_cast<char*>(v), nullptr, &status);
    };
    key("PIXTYPE", h.pixtype);
    key("ORDERING", h.ordering);
    key("COORDSYS", h.coordsys);
    key("INDXSCHM", h.scheme);
    long nside = h.nside;
    fits_write_key(f, TLONG, "NSIDE", &nside, nullptr, &status);
    fits_write_col(f, TFLOAT, 1, 1, 1, static_cast<long long>(values.size()), values.data(),
                   &status);
    fits_close_file(f, &status);
    EXPECT_EQ(status, 0);
    return path;
}

// Pixel values of f(direction) for a RING or NESTED map.
std::vector<float> map_of(long nside, bool nested, const std::function<double(const vec3&)>& f) {
    std::vector<float> v(static_cast<std::size_t>(12 * nside * nside));
    for (long p = 0; p < static_cast<long>(v.size()); ++p) {
        vec3 d{};
        if (nested)
            pix2vec_nest(nside, p, d.data());
        else
            pix2vec_ring(nside, p, d.data());
        v[static_cast<std::size_t>(p)] = static_cast<float>(f(d));
    }
    return v;
}

TEST(SkyHealpix, OrderingsFramesAndUnitsReadAsTheHeaderSays) {
    // A map that rises towards its frame's north pole: in galactic coordinates the ICRS north
    // pole lies at b = 27.128 degrees, so an equatorial map seen from the galactic pole reads
    // 100 + 50 sin(27.128).
    auto rising = [](const vec3& d) { return 100 + 50 * d[2]; };
    const double at_pole = 100 + 50 * std::sin(27.12825 * degree);
    struct row {
        const char* ordering;
        const char* coordsys;
        const char* unit;
        double scale;         // the file holds kelvin x scale
        double galactic_pole; // what the map gives towards b = +90
    };
    const row rows[] = {{"RING", "G", "K", 1, 150},
                        {"NESTED", "GALACTIC", "K", 1, 150},
                        {"RING", "C", "mK", 1000, at_pole},
                        {"NESTED", "EQUATORIAL", "K", 1, at_pole}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.ordering) + " " + r.coordsys + " " + r.unit);
        map_header h;
        h.ordering = r.ordering;
        h.coordsys = r.coordsys;
        h.unit = r.unit;
        h.nside = 64;
        bool nested = std::string(r.ordering) == "NESTED";
        auto values = map_of(64, nested, [&](const vec3& d) { return rising(d) * r.scale; });
        std::string path = write_map("good.fits", h, values, 1024);
        healpix_map map;
        std::string why;
        ASSERT_TRUE(read_healpix_map(path, map, why)) << why;
        std::filesystem::remove(path);
        cube_map cube;
        resample_healpix(map, 408, 408, -2.55, cube);
        // Within a pixel (about a degree at NSIDE 64) of the exact value.
        EXPECT_NEAR(cube.at(vec3{0, 0, 1}), r.galactic_pole, 50 * 0.02);
    }
}

TEST(SkyHealpix, WrongMapsAreRefusedWithTheirReason) {
    const auto good = map_of(8, false, [](const vec3&) { return 20.0; });
    auto unseen = good;
    unseen[5] = -1.6375e30f;
    struct row {
        const char* name;
        map_header header;
        std::vector<float> values;
        const char* says;
    };
    map_header wrong_type, wrong_order, wrong_frame, wrong_unit, no_unit, partial, bad_nside;
    wrong_type.pixtype = "CAR";
    wrong_order.ordering = "ZIGZAG";
    wrong_frame.coordsys = "E";
    wrong_unit.unit = "MJy/sr";
    no_unit.unit = "";
    partial.scheme = "EXPLICIT";
    bad_nside.ordering = "NESTED";
    bad_nside.nside = 6;
    const row rows[] = {
        {"pixtype", wrong_type, good, "PIXTYPE is not HEALPIX"},
        {"ordering", wrong_order, good, "ORDERING must be RING or NESTED"},
        {"frame", wrong_frame, good, "COORDSYS must be galactic (G) or equatorial (C)"},
        {"unit", wrong_unit, good, "unit (TUNIT1) must be K or mK, not \"MJy/sr\""},
        {"no unit", no_unit, good, "must be K or mK"},
        {"partial", partial, good, "INDXSCHM EXPLICIT"},
        {"nside", bad_nside, map_of(6, false, [](const vec3&) { return 1.0; }), "NSIDE 6"},
        {"count", map_header{}, std::vector<float>(good.begin(), good.end() - 64), "not the 12"},
        {"unseen", map_header{}, unseen, "1 pixels are UNSEEN"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string path = write_map("bad.fits", r.header, r.values);
        healpix_map map;
        std::string why;
        EXPECT_FALSE(read_healpix_map(path, map, why));
        EXPECT_NE(why.find(r.says), std::string::npos) << why;
        std::filesystem::remove(path);
    }
    // Files that are no FITS map at all.
    std::string why;
    healpix_map map;
    std::string text = (std::filesystem::temp_directory_path() / "tervala_sky_text.fits").string();
    std::FILE* f = std::fopen(text.c_str(), "w");
    std::fputs("SIMPLE = not really\n", f);
    std::fclose(f);
    EXPECT_FALSE(read_healpix_map(text, map, why));
    EXPECT_NE(why.find("FITS error"), std::string::npos) << why;
    std::filesystem::remove(text);
    EXPECT_FALSE(read_healpix_map(std::filesystem::temp_directory_path().string(), map, why));
    EXPECT_NE(why.find("as a regular file"), std::string::npos) << why;
    // Extended file-name syntax is not applied: a name with a filter is just a missing file.
    std::string filtered = write_map("filter.fits", map_header{}, good);
    EXPECT_FALSE(read_healpix_map(filtered + "[1]", map, why));
    EXPECT_TRUE(read_healpix_map(filtered, map, why)) << why;
    std::filesystem::remove(filtered);
}

TEST(SkyCube, LooksUpTheCellOfEveryDirection) {
    // A smooth field sampled at the cells' centres: every direction reads its cell's value,
    // within the field's change across half a cell's diagonal.
    cube_map cube;
    auto field = [](const vec3& d) { return 10 * d[0] + 20 * d[1] + 30 * d[2]; };
    cube.build(64, field);
    const double half_cell = 1.5 * (2.0 / 64); // the diagonal's half at a face's centre, generous
    for (int k = 0; k < 2000; ++k) {
        double z = -1 + (k + 0.5) / 1000, a = k * 2.399963;
        vec3 d = {std::sqrt(1 - z * z) * std::cos(a), std::sqrt(1 - z * z) * std::sin(a), z};
        EXPECT_NEAR(cube.at(d), field(d), std::sqrt(1400.0) * half_cell) << k;
        EXPECT_EQ(cube.at(d[0] * 3, d[1] * 3, d[2] * 3), cube.at(d)); // any length
    }
    // The faces' edges and corners.
    for (const vec3& d : {vec3{1, 1, 1}, vec3{-1, -1, -1}, vec3{1, 0, 0}, vec3{0, -1, 0}})
        EXPECT_NEAR(cube.at(d), field(normalized(d)), 2);
}

} // namespace
} // namespace tervala::sky
