// Numbers as the reports and messages write them: the shortest text that reads back to the same
// value, a fixed number of decimals, and full precision. Every report text is made here.
#pragma once

#include <string>

namespace tervala {

// The shortest decimal text that reads back to the same double: for values given by a user or a
// file, such as a frequency or an angle ("144.1", "0.25", "37.5"; not 144.09999999999999).
std::string shortest_text(double value);

// The value with `decimals` places ("%.*f"); one that rounds to zero is 0.00, never -0.00.
std::string fixed_text(double value, int decimals);

// Text that reads back to the same value: 17 significant digits for a double, the shortest text
// of the single for a float (7.95, not 7.94999981).
std::string full_precision(double value);
std::string full_precision(float value);

} // namespace tervala
