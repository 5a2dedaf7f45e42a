// tervala-report's SVG plot fed reports built from the input: any bytes as table names, any
// status, finite values from the smallest subnormal to the ends of the double range, and what
// the batch options add (frequencies of a sweep, the receiving system's values, principal cuts
// of any gains). The plot must be well-formed XML in valid UTF-8, without control characters,
// with '<' and '&' only as markup and entities, and with plain numbers for every coordinate and
// size.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "report/render/svg_plot.h"
#include "report_fuzz_support.h"

using namespace tervala;
using namespace tervala::fuzz;

namespace {

// ---- XML, as much of it as the plot uses ----

CHECKER bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':';
}

// The checks below read the plot byte by byte. They stay out of the libraries' string calls,
// which are instrumented wherever they are emitted and would cost more than the plot itself.

// s[from, from + n) as a view.
CHECKER std::string_view part(std::string_view s, std::size_t from, std::size_t n) {
    return std::string_view(s.data() + from, n);
}

CHECKER bool same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// Where `c` first stands in s at or after `from`, or s.size().
CHECKER std::size_t find(std::string_view s, char c, std::size_t from) {
    const void* hit = std::memchr(s.data() + from, c, s.size() - from);
    return hit == nullptr ? s.size()
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - s.data());
}

// Character data or an attribute value: valid UTF-8 without control characters or U+FFFE/FFFF,
// no '<', and '&' only in an entity.
CHECKER bool xml_chars(std::string_view s) {
    for (std::size_t k = 0; k < s.size();) {
        const auto c = static_cast<uint8_t>(s[k]);
        if (c >= 0x20 && c < 0x7F && c != '<' && c != '&') { // the common case
            ++k;
            continue;
        }
        const code_point p = decode(s, k);
        if (p.length == 0 || (p.value < 0x20 && p.value != '\n') || p.value == 0xFFFE ||
            p.value == 0xFFFF || p.value == '<')
            return false;
        if (p.value == '&') {
            const std::size_t end = find(s, ';', k);
            if (end == s.size()) return false;
            const std::string_view entity = part(s, k, end - k + 1);
            if (!same(entity, "&amp;") && !same(entity, "&lt;") && !same(entity, "&gt;") &&
                !same(entity, "&quot;") && !same(entity, "&apos;"))
                return false;
        }
        k += p.length;
    }
    return true;
}

// Values of the attributes that carry coordinates and sizes hold only plain numbers.
CHECKER bool numeric_attribute(std::string_view name) {
    static constexpr std::string_view numeric[] = {
        "x",     "y",      "x1",     "y1",      "x2",        "y2",
        "width", "height", "points", "viewBox", "font-size", "stroke-width"};
    for (std::string_view n : numeric)
        if (same(name, n)) return true;
    return false;
}

CHECKER bool plain_numbers(std::string_view value) {
    if (value.empty()) return false;
    for (char c : value)
        if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == ' ' || c == '%'))
            return false;
    return true;
}

CHECKER bool blank(char c) {
    return c == ' ' || c == '\n';
}

CHECKER bool well_formed_svg(std::string_view s) {
    const std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (s.size() < declaration.size() || !same(part(s, 0, declaration.size()), declaration))
        return false;
    std::size_t k = declaration.size();
    std::vector<std::string_view> open;
    bool root_seen = false;
    while (k < s.size()) {
        if (s[k] != '<') {
            const std::size_t end = find(s, '<', k);
            const std::string_view text = part(s, k, end - k);
            if (!xml_chars(text)) return false;
            if (open.empty())
                for (char c : text)
                    if (!blank(c)) return false;
            k = end;
            continue;
        }
        ++k;
        const bool closing = k < s.size() && s[k] == '/';
        if (closing) ++k;
        const std::size_t name_start = k;
        while (k < s.size() && is_name_char(s[k]))
            ++k;
        const std::string_view name = part(s, name_start, k - name_start);
        if (name.empty()) return false;
        if (closing) {
            if (open.empty() || !same(open.back(), name) || k >= s.size() || s[k] != '>')
                return false;
            open.pop_back();
            ++k;
            continue;
        }
        if (open.empty() && root_seen) return false;
        root_seen = true;
        for (;;) {
            const std::size_t before = k;
            while (k < s.size() && blank(s[k]))
                ++k;
            if (k >= s.size()) return false;
            if (s[k] == '>' || (s[k] == '/' && k + 1 < s.size() && s[k + 1] == '>')) break;
            if (k == before) return false; // attributes are separated by blanks
            const std::size_t attribute_start = k;
            while (k < s.size() && is_name_char(s[k]))
                ++k;
            const std::string_view attribute = part(s, attribute_start, k - attribute_start);
            if (attribute.empty() || k + 2 > s.size() || s[k] != '=' || s[k + 1] != '"')
                return false;
            k += 2;
            const std::size_t end = find(s, '"', k);
            if (end == s.size()) return false;
            const std::string_view value = part(s, k, end - k);
            if (!xml_chars(value)) return false;
            if (numeric_attribute(attribute) && !plain_numbers(value)) return false;
            k = end + 1;
        }
        if (s[k] == '>') {
            open.push_back(name);
            ++k;
        } else {
            k += 2;
        }
    }
    return root_seen && open.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_input in(data, size);
    fuzzed_batch batch = batch_from(in);
    const uint8_t options = in.byte();
    for (result_set& r : batch.reports) {
        if (options & 1) {
            r.swept = true;
            r.frequency_mhz = finite_value(in);
        }
        if (options & 2) {
            r.has_system = true;
            for (tilt_result& t : r.tilts)
                t.system = {finite_value(in), finite_value(in), false};
        }
        if (options & 4) {
            const int step = 1 + in.byte() % 5;
            for (int angle = 0; angle <= 360; angle += step) {
                r.azimuth_cut.angle_deg.push_back(angle);
                r.azimuth_cut.gain_db.push_back(finite_value(in));
                r.vertical_cut.angle_deg.push_back(angle);
                r.vertical_cut.gain_db.push_back(finite_value(in));
            }
        }
    }
    run_conditions run;
    run.settings.t_sky = batch.t_sky;
    run.settings.t_earth = batch.t_earth;
    receiving_chain chain;
    chain.has_receiver = true;
    chain.receiver_noise_figure_db = in.byte() / 5.0;
    if (options & 2) run.settings.system = &chain;
    sky_profile sky;
    sky.elevation_deg = {0, 90};
    sky.t_k = {batch.t_sky, batch.t_earth};
    if (options & 8) {
        run.settings.sky = &sky;
        run.sky_name = std::string(in.text(in.byte() % 40));
    }
    FUZZ_CHECK(well_formed_svg(svg_plot(batch.reports, run)));
    return 0;
}
