// Outputs in a browser: the page offers them as downloads, so nothing is written here, and two
// names are one file only when they are the same name.
#include "platform/output_files.h"

namespace tervala {

bool same_file(const std::string& a, const std::string& b) {
    return a == b;
}

bool write_file_atomically(const std::string&, std::string_view, std::string& reason) {
    reason = "a page writes no files";
    return false;
}

} // namespace tervala
