// The installed table of file calls: the operating system's own unless a test installed another.
#include "platform/file_system.h"

#include <atomic>

namespace tervala {

namespace {

std::atomic<const file_system*> installed{nullptr};

} // namespace

const file_system& platform_files() {
    const file_system* files = installed.load();
    return files != nullptr ? *files : native_file_system();
}

void set_file_system(const file_system* files) {
    installed.store(files);
}

} // namespace tervala
