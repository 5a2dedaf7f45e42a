// The HDF5 file that openEMS's near-field to far-field transformation writes: the directions in
// /Mesh/theta and /Mesh/phi (radians), the frequencies (Hz) and radiated powers as the
// attributes Frequency and Prad of /nf2ff, and per frequency n the fields
// /nf2ff/E_theta/FD/fn_real, fn_imag and /nf2ff/E_phi/FD/fn_real, fn_imag (phi by theta). Each
// frequency becomes one pattern of the fields' power, made directivity by the report's own
// integral: the stored radiated power must be there, one per frequency, but need not agree with
// the fields (openEMS's own figure may be computed on another rule). Read with libhdf5; a build
// without it recognises such a file and says that it cannot read it.
#pragma once

#include <string>
#include <string_view>

#include "report/input/input_reader.h"

namespace tervala {

// True when the bytes open an HDF5 file (its signature at offset 0, 512, 1024, ...).
bool is_hdf5(std::string_view head);

// Hands each frequency of the nf2ff file `name` (or of its bytes in memory) to `take`, or one
// set that says what is wrong, naming the HDF5 object at fault.
void read_nf2ff_file(const std::string& name, const input_take& take);
void read_nf2ff_bytes(std::string_view bytes, const input_take& take);

} // namespace tervala
