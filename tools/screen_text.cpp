// Reads the text of an 80 x 25 page back from a picture of it: every 8 x 16 cell is matched
// against the program's own glyph set. For tests that look at the real window.
//
// Usage: screen_text [--attributes] [--x X] [--y Y] IMAGE
//   IMAGE  a binary PPM (P6, maxval 255) or a raw frame "NAME.bgra" of 640 x 400 words
//          0xAARRGGBB, as the frame slots hold them
//   --x, --y  the page's top-left corner in the picture (default 0, 0)
// Prints 25 lines of 80 code page 437 bytes. With --attributes, 25 more lines follow, each with
// 80 attribute bytes in hex (foreground | background << 4, colours of the standard table; "??"
// for a colour outside it). A cell of one colour reads as a space, or as a full block when the
// colour cannot be a background (8-15). A pattern that matches no glyph exactly (a cursor, a
// torn frame) takes the nearest one. A glyph and its exact inverse (such as 7 and 8, or 221 and
// 222) look alike in two colours; the reading with the background of the cell to the left is
// taken, else one with a background colour of 0-7, else the rarer colour as foreground.
#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "console/glyphs.h"
#include "console/screen_image.h"

namespace {

struct picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb; // 0x00RRGGBB
};

bool ends_with(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool read_picture(const std::string& path, picture& out) {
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

// Hamming distance between a cell pattern (16 rows of 8 bits) and a glyph.
int distance(const std::array<uint8_t, 16>& rows, int code) {
    int d = 0;
    for (int y = 0; y < 16; ++y)
        d +=
            std::popcount(static_cast<unsigned>(rows[y] ^ tervala::glyph_rows_8x16[code * 16 + y]));
    return d;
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
    // Try both colours as the foreground, the rarer one first, and keep the nearest glyph. On a
    // tie (a glyph and its inverse) the reading with the preferred background wins, else the
    // one with a proper background colour (0-7).
    struct reading {
        int code, distance, fg, bg;
    };
    reading best{32, 1 << 30, -1, -1};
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
            const int d = distance(rows, code);
            if (d < best.distance || (d == best.distance && rank(bg_index) > rank(best.bg)))
                best = {code, d, fg_index, bg_index};
        }
    }
    r.code = static_cast<uint8_t>(best.code);
    r.foreground = best.fg;
    r.background = best.bg;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    bool attributes = false;
    int origin_x = 0, origin_y = 0;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--attributes")
            attributes = true;
        else if (arg == "--x" && i + 1 < argc)
            origin_x = std::atoi(argv[++i]);
        else if (arg == "--y" && i + 1 < argc)
            origin_y = std::atoi(argv[++i]);
        else
            path = arg;
    }
    picture pic;
    if (path.empty() || !read_picture(path, pic)) {
        std::fprintf(stderr,
                     "usage: screen_text [--attributes] [--x X] [--y Y] IMAGE.ppm|IMAGE.bgra\n");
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
            std::putchar(cells.back().code);
        }
        std::putchar('\n');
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
