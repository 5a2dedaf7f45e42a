// Reads the text of an 80 x 25 page back from a picture of it: every 8 x 16 cell is matched
// against the program's own glyph set. For tests that look at the real window.
//
// Usage: screen_text [--colors] [--attributes] [--x X] [--y Y] IMAGE
//   IMAGE  a PNG, a binary PPM (P6, maxval 255) or a raw frame "NAME.bgra" of 640 x 400 words
//          0xAARRGGBB, as the frame slots hold them
//   --x, --y  the page's top-left corner in the picture (default 0, 0)
// Prints 25 lines of 80 characters, code page 437 shown as UTF-8. With --colors, 25 more lines
// follow, each with 80 hexadecimal digits: the foreground colour of every cell (for a cell of
// one colour, that colour). With --attributes, 25 more lines follow, each with 80 attribute bytes
// in hex (foreground | background << 4). A colour outside the standard table reads as "?".
// A cell of one colour reads as a space, or as a full block when the colour cannot be a
// background (8-15). A cell that matches no glyph reads as "?", except that full rows of the
// foreground colour may be the cursor: a glyph that matches the other rows is taken then (the
// one with the fewest dots under the cursor). A glyph and its exact inverse (such as 7 and 8,
// or 221 and 222) look alike in two colours; the reading with the background of the cell to the
// left is taken, else one with a background colour of 0-7, else the rarer colour as foreground.
#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <png.h>
#include <string>
#include <utility>
#include <vector>

#include "console/glyphs.h"
#include "console/frame_builder.h"

namespace {

// Unicode of every code page 437 character; the control codes show their graphics, 0 a space.
constexpr char16_t cp437_unicode[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The UTF-8 bytes of a code page 437 character.
const char* utf8_of_cp437(uint8_t code) {
    static char text[256][4];
    char* out = text[code];
    const unsigned u = cp437_unicode[code];
    if (u < 0x80) {
        out[0] = static_cast<char>(u);
    } else if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | u >> 6);
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out[0] = static_cast<char>(0xE0 | u >> 12);
        out[1] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

struct picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb; // 0x00RRGGBB
};

bool ends_with(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool read_png(const std::string& path, picture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> data(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, data.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height);
    for (std::size_t i = 0; i < out.rgb.size(); ++i)
        out.rgb[i] =
            static_cast<uint32_t>(data[3 * i]) << 16 | data[3 * i + 1] << 8 | data[3 * i + 2];
    return true;
}

bool read_picture(const std::string& path, picture& out) {
    if (ends_with(path, ".png") || ends_with(path, ".PNG")) return read_png(path, out);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
    if (ends_with(path, ".bgra")) {
        if (data.size() != 640u * 400 * 4) return false;
        out.width = 640;
        out.height = 400;
        out.rgb.resize(640 * 400);
        for (std::size_t i = 0; i < out.rgb.size(); ++i)
            out.rgb[i] = data[4 * i] | data[4 * i + 1] << 8 | data[4 * i + 2] << 16;
        return true;
    }
    // P6 header: magic, width, height, maxval, separated by whitespace and comments.
    std::size_t pos = 2;
    auto number = [&](int& value) {
        while (pos < data.size()) {
            if (data[pos] == '#')
                while (pos < data.size() && data[pos] != '\n')
                    ++pos;
            else if (std::isspace(data[pos]))
                ++pos;
            else
                break;
        }
        value = 0;
        bool any = false;
        while (pos < data.size() && std::isdigit(data[pos])) {
            value = value * 10 + (data[pos++] - '0');
            any = true;
        }
        return any;
    };
    int maxval = 0;
    if (data.size() < 2 || data[0] != 'P' || data[1] != '6' || !number(out.width) ||
        !number(out.height) || !number(maxval) || maxval != 255)
        return false;
    ++pos; // the single whitespace byte before the samples
    const std::size_t count = static_cast<std::size_t>(out.width) * out.height;
    if (data.size() < pos + count * 3) return false;
    out.rgb.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* p = &data[pos + 3 * i];
        out.rgb[i] = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
    return true;
}

int palette_index(uint32_t rgb) {
    for (int i = 0; i < 16; ++i)
        if ((tervala::standard_colors[i] & 0xFFFFFF) == rgb) return i;
    return -1;
}

struct cell_reading {
    uint8_t code = 32;
    int foreground = -1, background = -1;
};

cell_reading read_cell(const picture& pic, int x0, int y0, int preferred_background) {
    std::vector<uint32_t> colours;
    std::vector<int> counts;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t c = pic.rgb[static_cast<std::size_t>(y0 + y) * pic.width + x0 + x];
            std::size_t k = 0;
            while (k < colours.size() && colours[k] != c)
                ++k;
            if (k == colours.size()) {
                colours.push_back(c);
                counts.push_back(0);
            }
            ++counts[k];
        }
    cell_reading r;
    if (colours.size() == 1) {
        // A background colour reads as a space, a bright one as a full block.
        const int index = palette_index(colours[0]);
        if (index > 7) {
            r.code = 219;
            r.foreground = index;
        } else {
            r.background = index;
        }
        return r;
    }
    // The two most frequent colours; any others (a torn frame) count as neither.
    std::size_t a = 0, b = 1;
    if (counts[b] > counts[a]) std::swap(a, b);
    for (std::size_t k = 2; k < colours.size(); ++k) {
        if (counts[k] > counts[a]) {
            b = a;
            a = k;
        } else if (counts[k] > counts[b]) {
            b = k;
        }
    }
    // Try both colours as the foreground, the rarer one first. An exact match wins; else full
    // rows of the foreground may be the cursor over a glyph that matches every other row. On a
    // tie (a glyph and its inverse) the reading with the preferred background wins, else the
    // one with a proper background colour (0-7).
    struct reading {
        int code, cost, fg, bg;
    };
    constexpr int no_match = 1 << 30;
    reading best{'?', no_match, -1, -1};
    for (const auto& [fg, bg] : {std::pair{b, a}, std::pair{a, b}}) {
        std::array<uint8_t, 16> rows{};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                if (pic.rgb[static_cast<std::size_t>(y0 + y) * pic.width + x0 + x] == colours[fg])
                    rows[y] = static_cast<uint8_t>(rows[y] | 0x80 >> x);
        const int fg_index = palette_index(colours[fg]), bg_index = palette_index(colours[bg]);
        const auto rank = [preferred_background](int background) {
            return background == preferred_background ? 2 : background >= 0 && background <= 7;
        };
        for (int code = 0; code < 256; ++code) {
            // cost 0: exact; 1 + dots under the cursor: a match apart from full rows.
            int cost = 0;
            for (int y = 0; y < 16 && cost < no_match; ++y) {
                const uint8_t glyph = tervala::glyph_rows_8x16[code * 16 + y];
                if (rows[y] == glyph) continue;
                if (rows[y] != 0xFF)
                    cost = no_match;
                else
                    cost += 1 + std::popcount(static_cast<unsigned>(glyph));
            }
            if (cost < best.cost ||
                (cost == best.cost && cost < no_match && rank(bg_index) > rank(best.bg)))
                best = {code, cost, fg_index, bg_index};
        }
    }
    if (best.cost == no_match) {
        r.code = '?';
        return r;
    }
    r.code = static_cast<uint8_t>(best.code);
    r.foreground = best.fg;
    r.background = best.bg;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    bool attributes = false, colors = false;
    int origin_x = 0, origin_y = 0;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--attributes")
            attributes = true;
        else if (arg == "--colors")
            colors = true;
        else if (arg == "--x" && i + 1 < argc)
            origin_x = std::atoi(argv[++i]);
        else if (arg == "--y" && i + 1 < argc)
            origin_y = std::atoi(argv[++i]);
        else
            path = arg;
    }
    picture pic;
    if (path.empty() || !read_picture(path, pic)) {
        std::fprintf(stderr, "usage: screen_text [--colors] [--attributes] [--x X] [--y Y] "
                             "IMAGE.png|IMAGE.ppm|IMAGE.bgra\n");
        return 2;
    }
    if (origin_x < 0 || origin_y < 0 || origin_x + 640 > pic.width || origin_y + 400 > pic.height) {
        std::fprintf(stderr, "screen_text: the picture does not hold a 640 x 400 page there\n");
        return 2;
    }
    std::vector<cell_reading> cells;
    for (int row = 0; row < 25; ++row) {
        int background = -1; // the previous cell's, which breaks a glyph/inverse tie
        for (int col = 0; col < 80; ++col) {
            cells.push_back(read_cell(pic, origin_x + col * 8, origin_y + row * 16, background));
            if (cells.back().foreground >= 0 && cells.back().background >= 0)
                background = cells.back().background;
            std::fputs(utf8_of_cp437(cells.back().code), stdout);
        }
        std::putchar('\n');
    }
    if (colors) {
        for (int row = 0; row < 25; ++row) {
            for (int col = 0; col < 80; ++col) {
                const cell_reading& c = cells[static_cast<std::size_t>(row) * 80 + col];
                const int fg = c.foreground < 0 ? c.background : c.foreground;
                if (fg < 0)
                    std::putchar('?');
                else
                    std::printf("%X", fg);
            }
            std::putchar('\n');
        }
    }
    if (attributes) {
        for (int row = 0; row < 25; ++row) {
            for (int col = 0; col < 80; ++col) {
                const cell_reading& c = cells[static_cast<std::size_t>(row) * 80 + col];
                const int fg = c.foreground < 0 ? c.background : c.foreground;
                if (fg < 0 || c.background < 0 || c.background > 7)
                    std::printf("??");
                else
                    std::printf("%02X", fg | c.background << 4);
            }
            std::putchar('\n');
        }
    }
    return 0;
}
