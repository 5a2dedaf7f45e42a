// libhdf5, loaded when the first HDF5 file is met rather than linked: a run that reads none loads
// neither it nor the many libraries it pulls in (curl, TLS, Kerberos, LDAP), and starts as fast
// as a plain program. Only the nf2ff reader uses it, and only on its one thread.
#pragma once

#ifdef TERVALA_HAVE_HDF5

#include <hdf5.h>

#include <cstdint>
#include <string>

#include "platform/shared_library.h"

namespace tervala {

#if H5_VERSION_GE(1, 12, 0)
using hdf5_link_info = H5L_info2_t;
#else
using hdf5_link_info = H5L_info_t;
#endif

// The few functions of libhdf5 the nf2ff reader calls, resolved from the loaded library under
// the names of its API, and the identifiers of the library's own types and property classes.
struct hdf5_library {
    decltype(&H5dont_atexit) dont_atexit;
    decltype(&H5open) open;
    decltype(&H5get_libversion) get_libversion;
    decltype(&H5Eset_auto2) Eset_auto2;
    decltype(&H5Fopen) Fopen;
    decltype(&H5Fclose) Fclose;
    decltype(&H5Fget_vfd_handle) Fget_vfd_handle;
    decltype(&H5Pcreate) Pcreate;
    decltype(&H5Pclose) Pclose;
    decltype(&H5Pset_fapl_sec2) Pset_fapl_sec2;
    decltype(&H5Pset_fapl_core) Pset_fapl_core;
    decltype(&H5Pset_file_image) Pset_file_image;
    decltype(&H5Pset_elink_cb) Pset_elink_cb;
    decltype(&H5Pget_layout) Pget_layout;
    decltype(&H5Pget_external_count) Pget_external_count;
    decltype(&H5Lexists) Lexists;
    herr_t (*Lget_info)(hid_t, const char*, hdf5_link_info*, hid_t);
    decltype(&H5Aexists_by_name) Aexists_by_name;
    decltype(&H5Aopen_by_name) Aopen_by_name;
    decltype(&H5Aclose) Aclose;
    decltype(&H5Aget_space) Aget_space;
    decltype(&H5Aget_type) Aget_type;
    decltype(&H5Aread) Aread;
    decltype(&H5Dopen2) Dopen2;
    decltype(&H5Dclose) Dclose;
    decltype(&H5Dget_space) Dget_space;
    decltype(&H5Dget_type) Dget_type;
    decltype(&H5Dget_create_plist) Dget_create_plist;
    decltype(&H5Dread) Dread;
    decltype(&H5Sget_simple_extent_ndims) Sget_simple_extent_ndims;
    decltype(&H5Sget_simple_extent_dims) Sget_simple_extent_dims;
    decltype(&H5Sclose) Sclose;
    decltype(&H5Tget_class) Tget_class;
    decltype(&H5Tclose) Tclose;
    // Valid after open() succeeded.
    const hid_t* native_double;        // H5T_NATIVE_DOUBLE
    const hid_t* file_access_class;    // H5P_FILE_ACCESS
    const hid_t* link_access_class;    // H5P_LINK_ACCESS
    const hid_t* dataset_access_class; // H5P_DATASET_ACCESS
};

// Loads the library (once; later calls give the same answer) and resolves the table; nothing in
// it is called. Null, with `why`, when the library is not installed or lacks a function. The
// library stays loaded until the process ends.
const hdf5_library* load_hdf5_library(std::string& why);

// Whether the loaded library is the version whose header the build used; else `why`. Its first
// call into the library: made on the thread that calls it.
bool version_fits(const hdf5_library& library, std::string& why);

} // namespace tervala

#endif
