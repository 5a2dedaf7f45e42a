// The HEALPix FITS reader: cfitsio for the file, chealpix only for pixel indices of a map whose
// NSIDE and ordering were checked (its own map reader ends the process on an error).
#include "sky/healpix_map.h"

#include <cmath>
#include <cstring>

#include <chealpix.h>
#include <fitsio.h>

#include "platform/file_system.h"

namespace tervala::sky {

namespace {

// HEALPix marks a pixel without data with this value.
constexpr double unseen = -1.6375e30;

// Every refusal that follows a failing cfitsio call builds its message here, from cfitsio's status
// text.
std::string fits_reason(int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    return "FITS error " + std::to_string(status) + " (" + text + ")";
}

// Once fits_open_diskfile succeeds, this closes the file on every return from read_healpix_map.
// The status of the close is discarded.
struct fits_closer {
    fitsfile* file = nullptr;
    ~fits_closer() {
        int status = 0;
        if (file) fits_close_file(file, &status);
    }
};

// A string keyword of the current HDU, upper-cased and trimmed; empty when it is absent.
std::string keyword(fitsfile* f, const char* name) {
    // A missing keyword and a failed read both give an empty string, so callers treat them alike.
    // status starts at 0 on each call, so an earlier error does not carry into this one.
    char value[FLEN_VALUE] = {};
    int status = 0;
    if (fits_read_key(f, TSTRING, name, value, nullptr, &status) != 0) return {};
    std::string s = value;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The upper-casing covers ASCII only and does not depend on the locale, so "ring" and "Ring" both
// match "RING".
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The file is opened through the platform layer only to read its size, then closed at once, so the
// cap is checked before cfitsio reads anything. With a 1 << 30 cap, the message reports 1024 MiB.
bool regular_file_within_cap(const std::string& path, std::string& why) {
    file_fault fault = file_fault::none;
    const file_system& files = platform_files();
    platform_file f = files.open_for_reading(path.c_str(), &fault);
    if (f < 0) {
        why = "cannot open " + path + " as a regular file";
        return false;
    }
    int64_t size = files.size(f, &fault);
    files.close(f);
    if (size < 0) {
        why = "cannot read the size of " + path;
        return false;
    }
    if (size > max_sky_map_file_bytes) {
        why = path + " is larger than " + std::to_string(max_sky_map_file_bytes >> 20) +
              " MiB, more than any HEALPix map this tool reads";
        return false;
    }
    return true;
}

} // namespace

// The index comes from chealpix in the ordering read from the header. t_k holds 12 nside^2 values
// in that same ordering.
double healpix_map::at(const vec3& direction) const {
    long pixel = 0;
    if (nested)
        vec2pix_nest(static_cast<long>(nside), direction.data(), &pixel);
    else
        vec2pix_ring(static_cast<long>(nside), direction.data(), &pixel);
    return t_k[static_cast<std::size_t>(pixel)];
}

// The steps run in order: size cap, open, move to the first extension, check the header keywords,
// then read the column. Each refusal starts with the path.
bool read_healpix_map(const std::string& path, healpix_map& map, std::string& why) {
    if (!regular_file_within_cap(path, why)) return false;
    fits_closer fits;
    int status = 0;
    if (fits_open_diskfile(&fits.file, path.c_str(), READONLY, &status) != 0) {
        // Resetting the handle to null keeps fits_closer from closing a handle that never opened.
        fits.file = nullptr;
        why = path + ": " + fits_reason(status);
        return false;
    }
    int hdu_type = 0;
    // HDU 2 is the first extension after the primary HDU. A HEALPix map keeps its pixels in a
    // binary table there.
    if (fits_movabs_hdu(fits.file, 2, &hdu_type, &status) != 0 || hdu_type != BINARY_TBL) {
        why = path + ": no HEALPix map (the file has no binary table extension)";
        return false;
    }
    auto refuse = [&](const std::string& reason) {
        why = path + ": " + reason;
        return false;
    };
    if (upper(keyword(fits.file, "PIXTYPE")) != "HEALPIX")
        return refuse("no HEALPix map (PIXTYPE is not HEALPIX)");
    std::string ordering = upper(keyword(fits.file, "ORDERING"));
    if (ordering != "RING" && ordering != "NESTED")
        return refuse("HEALPix ORDERING must be RING or NESTED, not \"" + ordering + "\"");
    std::string scheme = upper(keyword(fits.file, "INDXSCHM"));
    // An absent INDXSCHM passes, as an implicit full-sky map.
    if (!scheme.empty() && scheme != "IMPLICIT")
        return refuse("HEALPix INDXSCHM " + scheme +
                      ": only full-sky maps (IMPLICIT) give the sky in every direction");
    std::string coords = upper(keyword(fits.file, "COORDSYS"));
    // Single letters and full words are both accepted; "Q" counts as equatorial, like "C".
    map_frame frame = map_frame::galactic;
    if (coords == "G" || coords == "GALACTIC")
        frame = map_frame::galactic;
    else if (coords == "C" || coords == "Q" || coords == "CELESTIAL" || coords == "EQUATORIAL")
        frame = map_frame::equatorial;
    else
        return refuse("HEALPix COORDSYS must be galactic (G) or equatorial (C), not \"" + coords +
                      "\"");
    long nside = 0;
    if (fits_read_key(fits.file, TLONG, "NSIDE", &nside, nullptr, &status) != 0)
        return refuse("no HEALPix NSIDE: " + fits_reason(status));
    // The bit test clears the lowest set bit: 4 & 3 = 0 passes, 6 & 5 = 4 does not. So NSIDE 6 is
    // accepted for RING but refused for NESTED.
    bool power_of_two = nside > 0 && (nside & (nside - 1)) == 0;
    if (nside < 1 || nside > max_sky_map_nside || (ordering == "NESTED" && !power_of_two))
        return refuse("HEALPix NSIDE " + std::to_string(nside) + " is not a valid map size (1 to " +
                      std::to_string(max_sky_map_nside) + ", a power of 2 when NESTED)");
    // The unit is compared exactly, without upper-casing, since "mK" and "MK" must not match.
    std::string unit = keyword(fits.file, "TUNIT1");
    double unit_k = 0;
    if (unit == "K")
        unit_k = 1;
    else if (unit == "mK")
        unit_k = 1e-3;
    else
        return refuse("the map's unit (TUNIT1) must be K or mK, not \"" + unit + "\"");

    long rows = 0;
    int type_code = 0;
    long repeat = 0, width = 0;
    if (fits_get_num_rows(fits.file, &rows, &status) != 0 ||
        fits_get_coltype(fits.file, 1, &type_code, &repeat, &width, &status) != 0)
        return refuse(fits_reason(status));
    // Comparing rows x repeat accepts both one value per row and vector columns. NSIDE 2048 needs
    // 12 x 2048^2 = 50,331,648 pixels, for example 49,152 rows of 1,024 values each.
    long long pixels = 12LL * nside * nside;
    if (static_cast<long long>(rows) * repeat != pixels)
        return refuse("the first column holds " + std::to_string(rows * repeat) +
                      " values, not the 12 NSIDE^2 = " + std::to_string(pixels) +
                      " pixels of a full HEALPix map");

    std::vector<float> t(static_cast<std::size_t>(pixels));
    int any_null = 0;
    // cfitsio writes this NaN into pixels that are null in the file, so the loop below counts them
    // as missing.
    float null_value = NAN;
    if (fits_read_col(fits.file, TFLOAT, 1, 1, 1, pixels, &null_value, t.data(), &any_null,
                      &status) != 0)
        return refuse(fits_reason(status));
    long long missing = 0;
    for (float& v : t) {
        // The 1e25 tolerance catches the UNSEEN marker after float rounding. Missing pixels are
        // counted over the whole map and refused together after the loop.
        if (!std::isfinite(v) || std::fabs(v - unseen) < 1e25) {
            ++missing;
            continue;
        }
        // The value is converted from mK to K before the sign check; a factor of 1e-3 keeps the
        // sign the same.
        v = static_cast<float>(v * unit_k);
        if (v < 0) return refuse("the map holds a negative temperature");
    }
    if (missing > 0)
        return refuse(std::to_string(missing) +
                      " pixels are UNSEEN or blank: the map must cover the whole sky");
    // map is written only after every check has passed, so a refused file leaves the caller's map
    // unchanged.
    map.nside = nside;
    map.nested = ordering == "NESTED";
    map.frame = frame;
    map.t_k = std::move(t);
    return true;
}

} // namespace tervala::sky
