// tervala-report's SVG plot fed reports built from the input: any bytes as table names, any
// status, finite values from the smallest subnormal to the ends of the double range, and what
// the batch options add (frequencies of a sweep, the receiving system's values, principal cuts
// of any gains). The plot must be well-formed XML in valid UTF-8, without control characters,
// with '<' and '&' only as markup and entities, and with plain numbers for every coordinate and
// size.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "report/svg_plot.h"
#include "report_fuzz_support.h"

using namespace tervala;
using namespace tervala::fuzz;

namespace {

// ---- XML, as much of it as the plot uses ----

CHECKER bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':';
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
            const std::size_t end = s.find(';', k);
            if (end == std::string_view::npos) return false;
            const std::string_view entity = s.substr(k, end - k + 1);
            if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;" &&
                entity != "&apos;")
                return false;
        }
        k += p.length;
    }
    return true;
}

// Values of the attributes that carry coordinates and sizes hold only plain numbers.
CHECKER bool numeric_attribute(std::string_view name) {
    for (std::string_view n : {"x", "y", "x1", "y1", "x2", "y2", "width", "height", "points",
                               "viewBox", "font-size", "stroke-width"})
        if (name == n) return true;
    return false;
}

CHECKER bool plain_numbers(std::string_view value) {
    return !value.empty() && value.find_first_not_of("0123456789.,- %") == std::string_view::npos;
}

CHECKER bool well_formed_svg(std::string_view s) {
    const std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (s.substr(0, declaration.size()) != declaration) return false;
    std::size_t k = declaration.size();
    std::vector<std::string_view> open;
    bool root_seen = false;
    while (k < s.size()) {
        if (s[k] != '<') {
            const std::size_t end = std::min(s.find('<', k), s.size());
            if (!xml_chars(s.substr(k, end - k))) return false;
            if (open.empty() &&
                s.substr(k, end - k).find_first_not_of(" \n") != std::string_view::npos)
                return false;
            k = end;
            continue;
        }
        ++k;
        const bool closing = k < s.size() && s[k] == '/';
        if (closing) ++k;
        const std::size_t name_start = k;
        while (k < s.size() && is_name_char(s[k]))
            ++k;
        const std::string_view name = s.substr(name_start, k - name_start);
        if (name.empty()) return false;
        if (closing) {
            if (open.empty() || open.back() != name || k >= s.size() || s[k] != '>') return false;
            open.pop_back();
            ++k;
            continue;
        }
        if (open.empty() && root_seen) return false;
        root_seen = true;
        for (;;) {
            const std::size_t before = k;
            while (k < s.size() && (s[k] == ' ' || s[k] == '\n'))
                ++k;
            if (k >= s.size()) return false;
            if (s[k] == '>' || (s[k] == '/' && k + 1 < s.size() && s[k + 1] == '>')) break;
            if (k == before) return false; // attributes are separated by blanks
            const std::size_t attribute_start = k;
            while (k < s.size() && is_name_char(s[k]))
                ++k;
            const std::string_view attribute = s.substr(attribute_start, k - attribute_start);
            if (attribute.empty() || s.substr(k, 2) != "=\"") return false;
            k += 2;
            const std::size_t end = s.find('"', k);
            if (end == std::string_view::npos) return false;
            const std::string_view value = s.substr(k, end - k);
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
    for (table_report& r : batch.reports) {
        result_extras& extras = r.extras;
        if (options & 1) {
            extras.swept = true;
            extras.frequency_mhz = finite_value(in);
        }
        if (options & 2)
            for (std::size_t t = 0; t < r.tilts.size(); ++t)
                extras.system.push_back({finite_value(in), finite_value(in), false});
        if (options & 4) {
            const int step = 1 + in.byte() % 5;
            for (int angle = 0; angle <= 360; angle += step) {
                extras.azimuth_cut.angle_deg.push_back(angle);
                extras.azimuth_cut.gain_db.push_back(finite_value(in));
                extras.vertical_cut.angle_deg.push_back(angle);
                extras.vertical_cut.gain_db.push_back(finite_value(in));
            }
        }
    }
    plot_run run;
    run.t_sky = batch.t_sky;
    run.t_earth = batch.t_earth;
    receiving_chain chain;
    chain.has_receiver = true;
    chain.receiver_noise_figure_db = in.byte() / 5.0;
    if (options & 2) run.system = &chain;
    sky_profile sky;
    sky.elevation_deg = {0, 90};
    sky.t_k = {batch.t_sky, batch.t_earth};
    if (options & 8) {
        run.sky = &sky;
        run.sky_name = std::string(in.text(in.byte() % 40));
    }
    FUZZ_CHECK(well_formed_svg(svg_plot(batch.reports, run)));
    return 0;
}
