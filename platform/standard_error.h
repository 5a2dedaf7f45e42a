// Whether standard error reaches a person: a terminal. A program started from a desktop menu, a
// file manager or, on Windows, as a GUI program has its standard error nowhere a person sees.
#pragma once

namespace tervala {

// True when standard error is a terminal (a console on Windows).
bool standard_error_is_terminal();

} // namespace tervala
