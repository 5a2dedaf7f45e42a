// A page has no executable and no current folder: names are those the page stored.
#include "platform/folders.h"

namespace tervala {

std::string executable_path() {
    return {};
}

bool change_folder(const std::string&) {
    return false;
}

} // namespace tervala
