// Files held in memory by name, for a page that has no file system of its own: the files the user
// chose or the page fetched are put here, and the report layer opens and reads them through the
// platform's file table as it would read them from disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tervala::memory_files {

// Room for the `size` bytes of file `name`, to be filled by the caller before the file is opened;
// a file of that name before is replaced (one already open keeps the bytes it opened).
char* make_room(const std::string& name, std::size_t size);

// Forgets file `name`; an open one stays readable until it is closed.
void forget(const std::string& name);

// Called after every read with how far into its file the read reached and the file's size: how
// much of a file the report has read, for a progress bar.
using read_observer = void (*)(int64_t end, int64_t size);
void observe_reads(read_observer observer);

} // namespace tervala::memory_files
