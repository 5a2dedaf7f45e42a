// The result sets of bytes as tervala-report makes them of a file, through the function the
// programs call: the bytes reach the readers through the platform's file table, from memory;
// an HDF5 file, which libhdf5 opens by its name past that table, from a temporary file.
// Header-only, so that the libFuzzer build and the gcc replay build share it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "memory_file.h"
#include "report/evaluation/result_sets.h"
#include "report/input/nf2ff_reader.h"

namespace tervala::fuzz {

// The sets of `bytes` read as the file "fuzz.out", each named so.
inline std::vector<result_set>
file_result_sets(std::string_view bytes, const report_settings& settings, report_storage& storage) {
    if (is_hdf5(bytes.substr(0, 65536))) {
        // One name per process: replays may run side by side.
        static const std::string path =
            (std::filesystem::temp_directory_path() /
             ("tervala_fuzz_" + std::to_string(std::random_device{}()) + ".h5"))
                .string();
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            FUZZ_CHECK(out.good());
        }
        std::vector<result_set> sets = make_result_sets(path, settings, storage);
        std::remove(path.c_str());
        for (result_set& r : sets) {
            FUZZ_CHECK(r.name == path);
            r.name = "fuzz.out";
        }
        return sets;
    }
    the_memory_file = memory_file{};
    the_memory_file.data = reinterpret_cast<const uint8_t*>(bytes.data());
    the_memory_file.size = static_cast<int64_t>(bytes.size());
    set_file_system(&memory_files);
    std::vector<result_set> sets = make_result_sets("fuzz.out", settings, storage);
    set_file_system(nullptr);
    return sets;
}

} // namespace tervala::fuzz
