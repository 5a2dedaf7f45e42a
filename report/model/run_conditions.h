// The conditions of a run, the one description of it that every renderer takes: what is
// computed for every set (the temperatures, a varying sky, the receiving system, the physics
// options), the sky table's name and, for a run from the command line, its record.
#pragma once

#include <optional>
#include <string>

#include "report/model/report_settings.h"
#include "report/model/run_record.h"

namespace tervala {

struct run_conditions {
    report_settings settings;
    std::string sky_name;             // the sky table's file, when the sky comes from one
    std::optional<run_record> record; // the tool, the date and the arguments

    bool rotated() const { return settings.tilt == tilt_rule::rotated; }
    bool sky_model() const { return settings.model != sky_model::none; }
};

} // namespace tervala
