// Loading libhdf5 at run time and resolving the functions the nf2ff reader calls.
#include "report/input/hdf5_library.h"

#ifdef TERVALA_HAVE_HDF5

#include <mutex>

#include "platform/shared_library.h"

namespace tervala {

namespace {

// Casts the symbol's address to the pointer type of the table entry; it is true when the symbol
// was found. The same cast serves the data symbols at the end of the table, whose entries are
// `const hid_t*`.
template <class Function> bool resolve(void* library, const char* name, Function& function) {
    // POSIX lets a data pointer from the symbol table be taken as a function's.
    function = reinterpret_cast<Function>(shared_library_symbol(library, name));
    return function != nullptr;
}

bool resolve_all(void* library, hdf5_library& h, std::string& missing) {
    bool ok = true;
    // Every name is still looked up after a failure, but `missing` keeps only the first absent
    // name in list order, and `ok` stays false.
    auto need = [&](const char* name, auto& function) {
        if (!resolve(library, name, function) && ok) {
            missing = name;
            ok = false;
        }
    };
    need("H5dont_atexit", h.dont_atexit);
    need("H5open", h.open);
    need("H5get_libversion", h.get_libversion);
    need("H5Eset_auto2", h.Eset_auto2);
    need("H5Fopen", h.Fopen);
    need("H5Fclose", h.Fclose);
    need("H5Fget_vfd_handle", h.Fget_vfd_handle);
    need("H5Pcreate", h.Pcreate);
    need("H5Pclose", h.Pclose);
    need("H5Pset_fapl_sec2", h.Pset_fapl_sec2);
    need("H5Pset_fapl_core", h.Pset_fapl_core);
    need("H5Pset_file_image", h.Pset_file_image);
    need("H5Pset_elink_cb", h.Pset_elink_cb);
    need("H5Pget_layout", h.Pget_layout);
    need("H5Pget_external_count", h.Pget_external_count);
    need("H5Lexists", h.Lexists);
#if H5_VERSION_GE(1, 12, 0)
    need("H5Lget_info2", h.Lget_info);
#else
    need("H5Lget_info", h.Lget_info);
#endif
    need("H5Aexists_by_name", h.Aexists_by_name);
    need("H5Aopen_by_name", h.Aopen_by_name);
    need("H5Aclose", h.Aclose);
    need("H5Aget_space", h.Aget_space);
    need("H5Aget_type", h.Aget_type);
    need("H5Aread", h.Aread);
    need("H5Dopen2", h.Dopen2);
    need("H5Dclose", h.Dclose);
    need("H5Dget_space", h.Dget_space);
    need("H5Dget_type", h.Dget_type);
    need("H5Dget_create_plist", h.Dget_create_plist);
    need("H5Dread", h.Dread);
    need("H5Sget_simple_extent_ndims", h.Sget_simple_extent_ndims);
    need("H5Sget_simple_extent_dims", h.Sget_simple_extent_dims);
    need("H5Sclose", h.Sclose);
    need("H5Tget_class", h.Tget_class);
    need("H5Tclose", h.Tclose);
    // These four are the library's global identifiers, not functions: their addresses are kept,
    // and they are read through them.
    need("H5T_NATIVE_DOUBLE_g", h.native_double);
    need("H5P_CLS_FILE_ACCESS_ID_g", h.file_access_class);
    need("H5P_CLS_LINK_ACCESS_ID_g", h.link_access_class);
    need("H5P_CLS_DATASET_ACCESS_ID_g", h.dataset_access_class);
    return ok;
}

const hdf5_library* load(std::string& why) {
    // The table is static and the library handle is never closed, so the returned pointer and
    // every function in it stay usable until the process ends.
    static hdf5_library table;
    void* library = load_shared_library(TERVALA_HDF5_LIBRARY, why);
    if (library == nullptr) return nullptr;
    std::string missing;
    if (!resolve_all(library, table, missing)) {
        why = TERVALA_HDF5_LIBRARY " lacks " + missing;
        return nullptr;
    }
    return &table;
}

} // namespace

const hdf5_library* load_hdf5_library(std::string& why) {
    static std::once_flag once;
    static const hdf5_library* loaded = nullptr;
    static std::string failure;
    // `load` runs once, even with concurrent callers, and its failure text is kept. Every later
    // call therefore returns the same pointer and the same `why`.
    std::call_once(once, [] { loaded = load(failure); });
    if (loaded == nullptr) why = failure;
    return loaded;
}

bool version_fits(const hdf5_library& library, std::string& why) {
    unsigned major = 0, minor = 0, release = 0;
    // Only major and minor must match, so a build against 1.14 accepts 1.14.3 but not 1.12.2. If
    // the query fails, the message reports version 0.0.
    if (library.get_libversion(&major, &minor, &release) >= 0 && major == H5_VERS_MAJOR &&
        minor == H5_VERS_MINOR)
        return true;
    why = TERVALA_HDF5_LIBRARY " is version " + std::to_string(major) + "." +
          std::to_string(minor) + ", not the " + std::to_string(H5_VERS_MAJOR) + "." +
          std::to_string(H5_VERS_MINOR) + " Tervala was built for";
    return false;
}

} // namespace tervala

#endif
