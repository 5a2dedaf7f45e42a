// The values of the batch report's options, checked as the command line checks them, so that
// every front end of the report refuses a value with the same words.
#pragma once

#include <string>

#include "analysis/sky_table.h"

namespace tervala {

// A number given with an option, read as numbers in data files are (one reader for both); what
// is not one gives `wanted`, the value (control characters as \xNN) and its fault in `why`. A
// number beyond the double range is infinite, for the caller's range check to refuse.
bool read_option_number(const char* text, const std::string& wanted, double& value,
                        std::string& why);

// A temperature as the calculator accepts it: a number, stored as a single, 0 to 9,999,999 K.
// `which` names it in the message ("Sky", "Earth", "Line"). False with the message in `why`.
bool read_temperature(const char* text, const char* which, float& kelvin, std::string& why);

// An option given in decibels, with the range it accepts.
struct decibel_option {
    const char* name; // as on the command line, e.g. "--lna-nf"
    double low, high;
};
inline constexpr decibel_option option_lna_nf{"--lna-nf", 0, 50};
inline constexpr decibel_option option_lna_gain{"--lna-gain", 0, 100};
inline constexpr decibel_option option_line_loss{"--line-loss", 0, 100};
inline constexpr decibel_option option_rx_nf{"--rx-nf", 0, 50};
inline constexpr decibel_option option_feed_loss{"--feed-loss", 0, 100};

// A figure of `option` in decibels within its range. False with the message in `why`.
bool read_decibels(const char* text, const decibel_option& option, double& db, std::string& why);

// A number of `unit` from `low` to `high` given with `option` (e.g. "--frequency", "MHz").
// False with the message in `why`.
bool read_in_range(const char* text, const char* option, const char* unit, double low, double high,
                   double& value, std::string& why);

// An azimuth of 0 to 360 degrees given with `option`. False with the message in `why`, which
// also offers max: the one option that takes an azimuth takes that word too.
bool read_azimuth(const char* text, const char* option, double& degrees, std::string& why);

// A ratio above 0 and at most 1 given with `option`. False with the message in `why`.
bool read_fraction(const char* text, const char* option, double& value, std::string& why);

// The sky table file `name` read with the bounds of tables. False with the message in `why` and
// the exit code of the batch tool in `code`: 3 when it cannot be read, 4 when it is too large or
// malformed (the message names the line at fault).
bool read_sky_table_file(const std::string& name, sky_profile& profile, std::string& why,
                         int& code);

} // namespace tervala
