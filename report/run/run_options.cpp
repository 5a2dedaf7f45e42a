// The run's options by name, each read by the value checks of report/option_values.h, and the
// rules between them.
#include "report/run/run_options.h"

#include <utility>

#include "analysis/rain_attenuation.h"
#include "report/input/input_frequency.h"
#include "report/model/output_escape.h"
#include "report/run/option_table.h"
#include "report/run/option_values.h"
#include "text/number_text.h"

namespace tervala {

namespace {

// A temperature kept as the single the calculator reads it as.
bool temperature(const char* text, const char* which, double& kelvin, std::string& why) {
    // Read as a single, then widened, so the double kept equals exactly the value the calculator
    // will use.
    float t = 0;
    if (!read_temperature(text, which, t, why)) return false;
    kelvin = t;
    return true;
}

// One of the two words that name an option's rules.
template <class Rule>
bool one_of(std::string_view text, const char* option, const char* first, Rule first_rule,
            const char* second, Rule second_rule, Rule& rule, std::string& why) {
    // The words are matched exactly and case-sensitively, so "Stepped" is refused.
    if (text == first) {
        rule = first_rule;
    } else if (text == second) {
        rule = second_rule;
    } else {
        // For example "--tilt is stepped or rotated: flat".
        why = std::string(option) + " is " + first + " or " + second + ": " + visible_text(text);
        return false;
    }
    return true;
}

// The names of the reference atmospheres of ITU-R P.835-6.
constexpr std::pair<std::string_view, reference_atmosphere> atmosphere_names[] = {
    {"global", reference_atmosphere::global},
    {"low-latitude", reference_atmosphere::low_latitude},
    {"mid-latitude-summer", reference_atmosphere::mid_latitude_summer},
    {"mid-latitude-winter", reference_atmosphere::mid_latitude_winter},
    {"high-latitude-summer", reference_atmosphere::high_latitude_summer},
    {"high-latitude-winter", reference_atmosphere::high_latitude_winter},
};

// Notes the first option that needs the line-by-line sky model.
void line_by_line(run_options& o, std::string_view option) {
    // Only the first such option is kept, so a later one never replaces it. The clash on
    // --sky-model itu then names the first option given.
    if (o.atmosphere_option.empty()) o.atmosphere_option = option;
}

// Each entry reads one option's value into run_options and returns false with the message in
// `why`.
struct run_option {
    std::string_view name;
    bool (*take)(const char* value, run_options& options, std::string& why);
};

// The lambdas capture nothing, so they convert to the plain function pointers the constexpr table
// holds. Several entries set their "given" flag before reading, so option_clashes sees the option
// even when its value is refused.
constexpr run_option run_option_table[] = {
    {"--feed-loss",
     [](const char* v, run_options& o, std::string& why) {
         o.feed_loss = true;
         // has_feed records whether the loss was read, not only whether the option was named.
         return o.chain.has_feed = read_decibels(v, option_feed_loss, o.chain.feed_loss_db, why);
     }},
    {"--feed-temp",
     [](const char* v, run_options& o, std::string& why) {
         o.feed_temp = true;
         // A feed temperature alone does not make a feed; option_clashes asks for --feed-loss with
         // it.
         return temperature(v, "Feed", o.chain.feed_temperature_k, why);
     }},
    {"--lna-nf",
     [](const char* v, run_options& o, std::string& why) {
         o.lna_nf = true;
         const bool taken = read_decibels(v, option_lna_nf, o.chain.lna_noise_figure_db, why);
         // Either LNA figure that reads marks the LNA present, and a later failure does not clear
         // it. option_clashes still requires both options.
         o.chain.has_lna = o.chain.has_lna || taken;
         return taken;
     }},
    {"--lna-gain",
     [](const char* v, run_options& o, std::string& why) {
         o.lna_gain = true;
         const bool taken = read_decibels(v, option_lna_gain, o.chain.lna_gain_db, why);
         o.chain.has_lna = o.chain.has_lna || taken;
         return taken;
     }},
    {"--line-loss",
     [](const char* v, run_options& o, std::string& why) {
         o.line_loss = true;
         return o.chain.has_line = read_decibels(v, option_line_loss, o.chain.line_loss_db, why);
     }},
    {"--line-temp",
     [](const char* v, run_options& o, std::string& why) {
         o.line_temp = true;
         return temperature(v, "Line", o.chain.line_temperature_k, why);
     }},
    {"--rx-nf",
     [](const char* v, run_options& o, std::string& why) {
         // No given flag is recorded for this option; has_receiver holds only whether the figure
         // was read.
         return o.chain.has_receiver =
                    read_decibels(v, option_rx_nf, o.chain.receiver_noise_figure_db, why);
     }},
    {"--loss-temp",
     [](const char* v, run_options& o, std::string& why) {
         return temperature(v, "Loss", o.settings.t_loss_physical, why);
     }},
    {"--tilt",
     [](const char* v, run_options& o, std::string& why) {
         return one_of(v, "--tilt", "stepped", tilt_rule::stepped, "rotated", tilt_rule::rotated,
                       o.settings.tilt, why);
     }},
    {"--boresight-azimuth",
     [](const char* v, run_options& o, std::string& why) {
         report_settings& s = o.settings;
         s.turn = true;
         // turn is set for any value. The word max skips the azimuth read and leaves
         // boresight_azimuth_deg unchanged.
         s.turn_to_maximum = std::string_view(v) == "max";
         return s.turn_to_maximum ||
                read_azimuth(v, "--boresight-azimuth", s.boresight_azimuth_deg, why);
     }},
    {"--frequency",
     [](const char* v, run_options& o, std::string& why) {
         return read_in_range(v, "--frequency", "MHz", lowest_frequency_mhz, highest_frequency_mhz,
                              o.settings.frequency_mhz, why);
     }},
    {"--sky-model",
     [](const char* v, run_options& o, std::string& why) {
         return one_of(v, "--sky-model", "itu", sky_model::itu, "itu-annex2", sky_model::itu_annex2,
                       o.settings.model, why);
     }},
    {"--water-vapour",
     [](const char* v, run_options& o, std::string& why) {
         if (!read_in_range(v, "--water-vapour", "g/m^3", 0, 50, o.settings.water_vapour_g_m3, why))
             return false;
         // Stored twice, in the settings and in the atmosphere's air, so both readers see the same
         // value.
         o.settings.atmosphere.air.water_vapour_g_m3 = o.settings.water_vapour_g_m3;
         return true;
     }},
    {"--atmosphere",
     [](const char* v, run_options& o, std::string& why) {
         // Noted before the value is checked, so even a refused name counts for the --sky-model
         // itu rule.
         line_by_line(o, "--atmosphere");
         const std::string_view name = v;
         if (name == "none") {
             // none turns the atmosphere off and leaves the chosen profile as it was.
             o.settings.atmosphere.atmosphere = false;
             return true;
         }
         for (const auto& [text, profile] : atmosphere_names) {
             if (name == text) {
                 o.settings.atmosphere.air.profile = profile;
                 return true;
             }
         }
         why = "--atmosphere is global, low-latitude, mid-latitude-summer, mid-latitude-winter, "
               "high-latitude-summer, high-latitude-winter or none: " +
               visible_text(v);
         return false;
     }},
    {"--site-height",
     [](const char* v, run_options& o, std::string& why) {
         line_by_line(o, "--site-height");
         double metres = 0;
         if (!read_in_range(v, "--site-height", "m", -500, 9000, metres, why)) return false;
         // Read in metres, kept in kilometres: 1500 m becomes 1.5 km, and the range -500 to 9000 m
         // becomes -0.5 to 9 km.
         o.settings.atmosphere.air.site_height_km = metres / 1000;
         return true;
     }},
    {"--surface-temperature",
     [](const char* v, run_options& o, std::string& why) {
         line_by_line(o, "--surface-temperature");
         double k = 0;
         if (!read_in_range(v, "--surface-temperature", "K", 180, 340, k, why)) return false;
         o.settings.atmosphere.air.surface_temperature_k = k;
         return true;
     }},
    {"--surface-pressure",
     [](const char* v, run_options& o, std::string& why) {
         line_by_line(o, "--surface-pressure");
         double hpa = 0;
         if (!read_in_range(v, "--surface-pressure", "hPa", 300, 1100, hpa, why)) return false;
         o.settings.atmosphere.air.surface_pressure_hpa = hpa;
         return true;
     }},
    {"--galactic-temp",
     [](const char* v, run_options& o, std::string& why) {
         line_by_line(o, "--galactic-temp");
         // Recorded so that option_clashes can tell whether the galactic scaling options have a
         // temperature to scale.
         o.galactic_temp = true;
         double k = 0;
         if (!read_in_range(v, "--galactic-temp", "K", 0, 1e8, k, why)) return false;
         o.settings.atmosphere.galactic.temperature_k = k;
         return true;
     }},
    {"--galactic-reference-mhz",
     [](const char* v, run_options& o, std::string& why) {
         line_by_line(o, "--galactic-reference-mhz");
         // Either scaling option sets galactic_scale; without --galactic-temp it is a clash.
         o.galactic_scale = true;
         return read_in_range(v, "--galactic-reference-mhz", "MHz", 1, 1e7,
                              o.settings.atmosphere.galactic.reference_mhz, why);
     }},
    {"--spectral-index",
     [](const char* v, run_options& o, std::string& why) {
         line_by_line(o, "--spectral-index");
         o.galactic_scale = true;
         return read_in_range(v, "--spectral-index", "", -10, 0,
                              o.settings.atmosphere.galactic.spectral_index, why);
     }},
    {"--rain-rate",
     [](const char* v, run_options& o, std::string& why) {
         line_by_line(o, "--rain-rate");
         return read_in_range(v, "--rain-rate", "mm/h", 0, 300,
                              o.settings.atmosphere.rain.rain_rate_mm_h, why);
     }},
    {"--rain-polarisation",
     [](const char* v, run_options& o, std::string& why) {
         line_by_line(o, "--rain-polarisation");
         double& tau = o.settings.atmosphere.rain.polarisation_tau_deg;
         const std::string_view name = v;
         if (name == "circular") {
             // The three words map to fixed tilts. Anything else must be a number from -90 to 90,
             // and read_in_range writes tau only on success.
             tau = circular_polarisation_tau_deg;
         } else if (name == "horizontal") {
             tau = 0;
         } else if (name == "vertical") {
             tau = 90;
         } else if (!read_in_range(v, "--rain-polarisation", "degrees", -90, 90, tau, why)) {
             // Replaces the message of read_in_range, so a refused value lists the words as well
             // as the range.
             why = "--rain-polarisation is circular, horizontal, vertical or a tilt in degrees "
                   "(-90 to 90): " +
                   visible_text(v);
             return false;
         }
         return true;
     }},
    {"--rain-height",
     [](const char* v, run_options& o, std::string& why) {
         line_by_line(o, "--rain-height");
         double km = 0;
         if (!read_in_range(v, "--rain-height", "km", 0, 10, km, why)) return false;
         o.settings.atmosphere.rain.rain_height_km = km;
         return true;
     }},
    {"--cloud-liquid",
     [](const char* v, run_options& o, std::string& why) {
         line_by_line(o, "--cloud-liquid");
         return read_in_range(v, "--cloud-liquid", "kg/m^2", 0, 10,
                              o.settings.atmosphere.rain.cloud_liquid_kg_m2, why);
     }},
    {"--integration",
     [](const char* v, run_options& o, std::string& why) {
         // Marked as given, so the clash with --tilt rotated arises only when classic is chosen
         // explicitly, not when it is the default.
         o.integration = true;
         return one_of(v, "--integration", "classic", integration_rule::classic, "accurate",
                       integration_rule::accurate, o.settings.integration, why);
     }},
    {"--efficiency",
     [](const char* v, run_options& o, std::string& why) {
         // Marked before reading, so the flag holds even when the ratio is refused.
         o.settings.efficiency_given = true;
         return read_fraction(v, "--efficiency", o.settings.efficiency, why);
     }},
};

const run_option* find_run_option(std::string_view name) {
    // A linear search by exact name; an unknown name gives nullptr.
    for (const run_option& option : run_option_table)
        if (option.name == name) return &option;
    return nullptr;
}

} // namespace

bool take_run_option(std::string_view name, const char* value, run_options& options,
                     std::string& why) {
    const run_option* option = find_run_option(name);
    if (option == nullptr) {
        why = "unknown option " + std::string(name);
        return false;
    }
    // The entry writes into `options` and fills `why` on failure; the rules between options are
    // checked later by option_clashes.
    return option->take(value, options, why);
}

std::vector<option_clash> option_clashes(const run_options& o) {
    std::vector<option_clash> clashes;
    const char* const required = "--sky and --earth are required";
    // The sky is satisfied by a temperature, a table or a model; both required-option clashes
    // carry the same message.
    if (!o.sky && !o.sky_table && o.settings.model == sky_model::none)
        clashes.push_back({"--sky", required});
    if (!o.earth) clashes.push_back({"--earth", required});
    // The clash is shown beside the option that is missing. Only --lna-nf given yields a clash on
    // --lna-gain.
    if (o.lna_nf != o.lna_gain)
        clashes.push_back(
            {o.lna_nf ? "--lna-gain" : "--lna-nf", "--lna-nf and --lna-gain go together"});
    if (o.line_temp && !o.line_loss)
        clashes.push_back({"--line-temp", "--line-temp needs --line-loss"});
    if (o.feed_temp && !o.feed_loss)
        clashes.push_back({"--feed-temp", "--feed-temp needs --feed-loss"});
    // Only an explicit --integration classic clashes; settled_settings forces accurate for rotated
    // anyway.
    if (o.settings.tilt == tilt_rule::rotated && o.integration &&
        o.settings.integration == integration_rule::classic)
        clashes.push_back({"--integration", "--tilt rotated integrates by the accurate rule; "
                                            "--integration classic is refused with it"});
    // The pairs the option table excludes, each shown beside the option that names the other.
    std::vector<std::string_view> given;
    // Checked in this order, each against those already given before it. With --sky and
    // --sky-model, --sky is checked against nothing, then --sky-model against {--sky}, so any
    // clash is reported on --sky-model.
    for (const auto& [name, is_given] : {std::pair<std::string_view, bool>{"--sky", o.sky},
                                         {"--sky-table", o.sky_table},
                                         {"--sky-model", o.settings.model != sky_model::none}}) {
        if (!is_given) continue;
        if (std::string why = excluded_by(name, given); !why.empty())
            clashes.push_back({name, std::move(why)});
        given.push_back(name);
    }
    // atmosphere_option holds the first option that needs the line-by-line model, so one clash
    // covers all of them.
    if (!o.atmosphere_option.empty() && o.settings.model != sky_model::itu)
        clashes.push_back(
            {o.atmosphere_option, std::string(o.atmosphere_option) + " needs --sky-model itu"});
    if (o.galactic_scale && !o.galactic_temp)
        clashes.push_back({"--galactic-reference-mhz",
                           "--galactic-reference-mhz and --spectral-index scale --galactic-temp"});
    const double f = o.settings.frequency_mhz;
    // A frequency of 0 or below is not checked here; only a given frequency with the ITU model
    // must lie in its band.
    if (o.settings.model == sky_model::itu && f > 0 && !atmosphere_frequency_ok(f))
        clashes.push_back({"--frequency", "the ITU sky model reaches from 10 MHz to 1,000 GHz, "
                                          "not " +
                                              shortest_text(f) + " MHz"});
    return clashes;
}

report_settings settled_settings(const run_options& options) {
    report_settings settings = options.settings;
    // Keeps the rule that rotated tilt always integrates by the accurate rule, even when no
    // --integration was given.
    if (settings.tilt == tilt_rule::rotated) settings.integration = integration_rule::accurate;
    // The layers, their lines and the rays of every elevation: once for the whole run.
    if (settings.model == sky_model::itu)
        settings.atmosphere_model = std::make_shared<atmosphere_sky_model>(settings.atmosphere);
    return settings;
}

bool has_system(const receiving_chain& chain) {
    // Any one of the four parts makes a system.
    return chain.has_feed || chain.has_lna || chain.has_line || chain.has_receiver;
}

} // namespace tervala
