// Gains of patterns whose files do not give gains: directivity is scaled by the efficiency, and
// the power of fields is normalised to directivity by the integration rule the run uses (the
// one that computes the average gain), so that the average gain comes out as the efficiency.
// A note on the pattern says what was assumed.
#pragma once

#include "analysis/sphere_integral.h"
#include "report/input/input_reader.h"

namespace tervala {

// Makes gains in dBi of the set's values (nothing to do for gains); the maximum is found
// afresh. A pattern whose fields have no power anywhere becomes a malformed set.
// Realised gain is read only when the efficiency is given (`given`): it is rescaled so that its
// average is the efficiency, and the mismatch it held is stated.
void make_gains(input_set& set, double efficiency, bool given, integration_rule rule,
                integration_storage& storage);

} // namespace tervala
