// Reads openEMS nf2ff results with libhdf5, where the build has it.
//
// Threads: workers read files side by side, and a libhdf5 built without thread safety keeps
// global state, so every call into it is made under one lock. The patterns are placed and
// handed over outside it.
#include "report/input/nf2ff_reader.h"

#include <cstring>

#ifdef TERVALA_HAVE_HDF5
#include <hdf5.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "analysis/pattern_samples.h"
#include "analysis/portable_math.h"
#endif

namespace tervala {

namespace {

constexpr char hdf5_signature[] = "\x89HDF\r\n\x1a\n";
constexpr std::size_t signature_size = 8;

} // namespace

bool is_hdf5(std::string_view head) {
    // The signature stands at 0 or, after a user block, at 512, 1024, 2048, ...
    for (std::size_t at = 0; at + signature_size <= head.size(); at = at == 0 ? 512 : 2 * at)
        if (std::memcmp(head.data() + at, hdf5_signature, signature_size) == 0) return true;
    return false;
}

#ifndef TERVALA_HAVE_HDF5

namespace {

void unsupported(const input_take& take) {
    input_set set;
    set.fault = input_fault::malformed;
    set.detail = "an HDF5 file (openEMS nf2ff results): this build of Tervala was made without "
                 "libhdf5 and does not read them";
    take(set);
}

} // namespace

void read_nf2ff_file(const std::string&, const input_take& take) {
    unsupported(take);
}

void read_nf2ff_bytes(std::string_view, const input_take& take) {
    unsupported(take);
}

#else

namespace {

constexpr double hz_per_mhz = 1e6;
constexpr double no_power_db = -999.99; // a field of no power, as nec2c writes no gain
constexpr double degrees_per_radian = 180 / 3.141592653589793;
constexpr hsize_t most_angles = 1 << 16;
constexpr hsize_t most_frequencies = 1 << 16;

std::mutex& library_lock() {
    static std::mutex lock;
    return lock;
}

// An HDF5 identifier closed with the object.
class handle {
  public:
    handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
    ~handle() {
        if (id_ >= 0) close_(id_);
    }
    handle(const handle&) = delete;
    handle& operator=(const handle&) = delete;
    hid_t get() const { return id_; }
    bool ok() const { return id_ >= 0; }

  private:
    hid_t id_;
    herr_t (*close_)(hid_t);
};

// The dimensions of a dataset's or attribute's dataspace; empty when it has none.
std::vector<hsize_t> dimensions(hid_t space) {
    const int rank = H5Sget_simple_extent_ndims(space);
    if (rank < 0 || rank > 8) return {};
    std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
    if (rank > 0 && H5Sget_simple_extent_dims(space, dims.data(), nullptr) < 0) return {};
    return dims;
}

std::string shape_text(const std::vector<hsize_t>& dims) {
    if (dims.empty()) return "no values";
    std::string text;
    for (std::size_t k = 0; k < dims.size(); ++k)
        text += (k == 0 ? "" : " x ") + std::to_string(dims[k]);
    return text + (dims.size() == 1 ? " values" : "");
}

// Reads what `name` holds (a dataset, or with `attribute` an attribute of object `name`) as
// doubles, after checking its shape against `shape` (0 there: any length). On failure `why`
// names the object and what was expected.
bool read_doubles(hid_t file, const std::string& name, const char* attribute,
                  const std::vector<hsize_t>& shape, std::vector<double>& values,
                  std::string& why) {
    const std::string object = attribute != nullptr
                                   ? "the HDF5 attribute " + std::string(attribute) + " of " + name
                                   : "the HDF5 dataset " + name;
    const bool is_attribute = attribute != nullptr;
    const htri_t exists = is_attribute
                              ? H5Aexists_by_name(file, name.c_str(), attribute, H5P_DEFAULT)
                              : H5Lexists(file, name.c_str(), H5P_DEFAULT);
    if (exists <= 0) {
        why = object + " is missing";
        return false;
    }
    handle item(is_attribute
                    ? H5Aopen_by_name(file, name.c_str(), attribute, H5P_DEFAULT, H5P_DEFAULT)
                    : H5Dopen2(file, name.c_str(), H5P_DEFAULT),
                is_attribute ? H5Aclose : H5Dclose);
    if (!item.ok()) {
        why = object + " cannot be opened";
        return false;
    }
    handle space(is_attribute ? H5Aget_space(item.get()) : H5Dget_space(item.get()), H5Sclose);
    handle type(is_attribute ? H5Aget_type(item.get()) : H5Dget_type(item.get()), H5Tclose);
    const std::vector<hsize_t> dims = space.ok() ? dimensions(space.get()) : std::vector<hsize_t>{};
    bool fits = !dims.empty() && dims.size() == shape.size();
    for (std::size_t k = 0; fits && k < dims.size(); ++k)
        fits = dims[k] > 0 && (shape[k] == 0 ? dims[k] <= most_angles : dims[k] == shape[k]);
    if (!fits) {
        why = object + " has " + shape_text(dims) + "; expected " +
              (shape.size() == 1 && shape[0] == 0 ? std::string("a list of values")
                                                  : shape_text(shape));
        return false;
    }
    if (!type.ok() || H5Tget_class(type.get()) != H5T_FLOAT) {
        why = object + " does not hold floating-point numbers";
        return false;
    }
    hsize_t count = 1;
    for (hsize_t d : dims)
        count *= d;
    values.resize(static_cast<std::size_t>(count));
    const herr_t read = is_attribute ? H5Aread(item.get(), H5T_NATIVE_DOUBLE, values.data())
                                     : H5Dread(item.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL,
                                               H5P_DEFAULT, values.data());
    if (read < 0) {
        why = object + " cannot be read";
        return false;
    }
    for (double v : values)
        if (!std::isfinite(v)) {
            why = object + " holds a value that is not a finite number";
            return false;
        }
    return true;
}

void fail(const input_take& take, std::string detail, double mhz = 0) {
    input_set set;
    set.fault = input_fault::malformed;
    set.detail = std::move(detail);
    set.grid.frequency_mhz = mhz;
    take(set);
}

// The patterns of an open file, one per frequency.
void read_open_file(hid_t file, std::unique_lock<std::mutex>& lock, const input_take& take) {
    std::string why;
    std::vector<double> theta, phi, frequency, power_radiated, part;
    if (!read_doubles(file, "/Mesh/theta", nullptr, {0}, theta, why) ||
        !read_doubles(file, "/Mesh/phi", nullptr, {0}, phi, why) ||
        !read_doubles(file, "/nf2ff", "Frequency", {0}, frequency, why))
        return fail(take, why);
    if (frequency.size() > most_frequencies) return fail(take, "too many frequencies");
    if (!read_doubles(file, "/nf2ff", "Prad", {frequency.size()}, power_radiated, why))
        return fail(take, why);
    if (theta.size() > static_cast<std::size_t>(most_intervals) + 1 ||
        phi.size() > 2 * static_cast<std::size_t>(most_intervals) + 1) {
        input_set set;
        set.fault = input_fault::grid;
        set.detail =
            "the directions of /Mesh/theta and /Mesh/phi: " + std::to_string(theta.size()) + " x " +
            std::to_string(phi.size()) + ", a grid finer than 0.25 degrees";
        return take(set);
    }
    const std::vector<hsize_t> shape = {phi.size(), theta.size()};
    std::vector<double> power(phi.size() * theta.size());
    pattern_samples samples;
    for (std::size_t f = 0; f < frequency.size(); ++f) {
        const double mhz = frequency[f] / hz_per_mhz;
        std::fill(power.begin(), power.end(), 0.0);
        for (const char* field : {"E_theta", "E_phi"})
            for (const char* part_name : {"real", "imag"}) {
                const std::string name =
                    "/nf2ff/" + std::string(field) + "/FD/f" + std::to_string(f) + "_" + part_name;
                if (!read_doubles(file, name, nullptr, shape, part, why))
                    return fail(take, why + " (phi by theta of /Mesh)", mhz);
                for (std::size_t k = 0; k < power.size(); ++k)
                    power[k] += part[k] * part[k];
            }
        // The pattern is placed and handed over without the library's lock.
        lock.unlock();
        samples.clear();
        samples.reserve(power.size());
        for (std::size_t j = 0; j < phi.size(); ++j)
            for (std::size_t i = 0; i < theta.size(); ++i) {
                const double p = power[j * theta.size() + i];
                samples.add(theta[i] * degrees_per_radian, phi[j] * degrees_per_radian,
                            p > 0 ? 10 * portable::log10(p) : no_power_db);
            }
        input_set set;
        set.values = pattern_values::field_power_db;
        set.grid.frequency_mhz = mhz;
        const grid_check grid = samples.place(set.grid, grid_rules{});
        if (grid.fault != grid_fault::none) {
            set.fault = input_fault_of(grid.fault);
            set.detail = "the directions of /Mesh/theta and /Mesh/phi: the pattern " + grid.detail;
        }
        take(set);
        lock.lock();
    }
}

// Opens the file (from its name, or from bytes with a file access list) and reads it.
void read_with(const char* name, hid_t access, const input_take& take) {
    std::unique_lock<std::mutex> lock(library_lock());
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr); // the reasons are ours to give
    handle file(H5Fopen(name, H5F_ACC_RDONLY, access), H5Fclose);
    if (!file.ok())
        return fail(take, "an HDF5 file that libhdf5 cannot open; expected openEMS nf2ff "
                          "results (/Mesh and /nf2ff)");
    read_open_file(file.get(), lock, take);
}

} // namespace

void read_nf2ff_file(const std::string& name, const input_take& take) {
    read_with(name.c_str(), H5P_DEFAULT, take);
}

void read_nf2ff_bytes(std::string_view bytes, const input_take& take) {
    hid_t access = -1;
    {
        std::lock_guard<std::mutex> lock(library_lock());
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        access = H5Pcreate(H5P_FILE_ACCESS);
        // The image is copied: the bytes need not outlive the call.
        if (access >= 0 &&
            (H5Pset_fapl_core(access, 1 << 20, 0) < 0 ||
             H5Pset_file_image(access, const_cast<char*>(bytes.data()), bytes.size()) < 0)) {
            H5Pclose(access);
            access = -1;
        }
    }
    if (access < 0) return fail(take, "an HDF5 file that libhdf5 cannot take from memory");
    read_with("nf2ff.h5", access, take);
    std::lock_guard<std::mutex> lock(library_lock());
    H5Pclose(access);
}

#endif

} // namespace tervala
