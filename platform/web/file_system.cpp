// Table files in a browser: the files of memory_files.h, opened by name. Reads give at most a
// slice at a time, so that the observer sees a large file's reading advance.
#include "platform/file_system.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/web/memory_files.h"

namespace tervala {

namespace {

using bytes = std::shared_ptr<std::vector<char>>;

// Each read copies at most 64 KiB, so the observer is called once per slice.
constexpr int64_t slice_bytes = int64_t{64} << 10;

std::map<std::string, bytes>& stored() {
    static std::map<std::string, bytes> files;
    return files;
}

// The index is the platform_file. Closed slots hold null and are reused by the next open.
std::vector<bytes>& opened() { // by platform_file; null where closed
    static std::vector<bytes> files;
    return files;
}

memory_files::read_observer observer = nullptr;

platform_file open_for_reading(const char* name, file_fault* fault) {
    if (name[0] == 0) {
        *fault = file_fault::bad_name;
        return -1;
    }
    const auto found = stored().find(name);
    if (found == stored().end()) {
        *fault = file_fault::file_not_found;
        return -1;
    }
    std::vector<bytes>& files = opened();
    // Takes the first free slot, else appends. With slots [A, null, B], the next open returns 1.
    // The slot shares the bytes, so they outlive forget() or replacement while open.
    std::size_t slot = 0;
    while (slot < files.size() && files[slot] != nullptr)
        ++slot;
    if (slot == files.size()) files.emplace_back();
    files[slot] = found->second;
    return static_cast<platform_file>(slot);
}

// Null for a negative, out-of-range or closed handle.
const std::vector<char>* file_of(platform_file file) {
    const std::vector<bytes>& files = opened();
    if (file < 0 || static_cast<std::size_t>(file) >= files.size()) return nullptr;
    return files[static_cast<std::size_t>(file)].get();
}

int64_t read_at(platform_file file, int64_t offset, uint8_t* buffer, int64_t count,
                file_fault* fault) {
    const std::vector<char>* data = file_of(file);
    if (data == nullptr || offset < 0 || count < 0) {
        *fault = file_fault::other;
        return -1;
    }
    const auto size = static_cast<int64_t>(data->size());
    // An offset at or past the end means end of file: 0 is returned and the observer is not
    // called.
    if (offset >= size) return 0;
    // For example, with size 100000, offset 65536 and count 1000000, n is 34464 and the observer
    // gets (100000, 100000).
    const int64_t n = std::min({count, size - offset, slice_bytes});
    std::memcpy(buffer, data->data() + offset, static_cast<std::size_t>(n));
    if (observer != nullptr) observer(offset + n, size);
    return n;
}

int64_t size_of(platform_file file, file_fault* fault) {
    const std::vector<char>* data = file_of(file);
    if (data == nullptr) {
        *fault = file_fault::other;
        return -1;
    }
    return static_cast<int64_t>(data->size());
}

// Invalid or already closed handles are ignored.
void close_file(platform_file file) {
    std::vector<bytes>& files = opened();
    if (file >= 0 && static_cast<std::size_t>(file) < files.size())
        files[static_cast<std::size_t>(file)].reset();
}

} // namespace

namespace memory_files {

// Replaces any entry of that name with zero-filled bytes of `size` for the caller to fill. Files
// already open keep reading the old bytes.
char* make_room(const std::string& name, std::size_t size) {
    bytes& file = stored()[name];
    file = std::make_shared<std::vector<char>>(size);
    return file->data();
}

// Open handles still read the forgotten bytes until closed.
void forget(const std::string& name) {
    stored().erase(name);
}

void observe_reads(read_observer observe) {
    observer = observe;
}

} // namespace memory_files

const file_system& native_file_system() {
    // One table for the whole run, built on first call.
    static const file_system memory{open_for_reading, read_at, size_of, close_file};
    return memory;
}

} // namespace tervala
