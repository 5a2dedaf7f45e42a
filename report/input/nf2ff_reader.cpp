// Reads openEMS nf2ff results with libhdf5, where the build has it, reading nothing but the file
// named: no link, raw storage or virtual dataset that leads into another file is followed.
//
// Threads: workers read files side by side, but every call into libhdf5 is made on one thread of
// its own (hdf5_thread below), which runs the reading jobs the workers hand it one at a time.
// The patterns are placed and handed over on the workers.
#include "report/input/nf2ff_reader.h"

#include <cstring>

#ifdef TERVALA_HAVE_HDF5
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "analysis/pattern_samples.h"
#include "analysis/portable_math.h"
#include "platform/file_system.h"
#include "platform/threads.h"
#include "report/input/hdf5_library.h"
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
// The largest nf2ff file opened: a sweep of a thousand frequencies at 0.25 degrees. libhdf5
// reads only the objects named, but a file beyond any result is not handed to it.
constexpr std::int64_t most_file_bytes = std::int64_t{64} << 30;
// H5F_ACC_RDONLY, whose macro calls into the library as it is read.
constexpr unsigned read_only = 0x0000u;
constexpr const char* read_alone = "; an nf2ff file is read on its own";

// The one thread that calls libhdf5, and the jobs workers hand it. The library's per-thread state
// (its error stack, its call context) is made once, when the thread starts: a small allocation
// libhdf5 makes per thread and does not check can then no longer fail in the middle of a read.
// A worker hands a job over and waits for it; jobs take turns in the order their workers came.
// A job never waits on anything but the file system's reads of a regular file, so no worker
// waits for ever. The thread lives until the process ends.
class hdf5_thread {
  public:
    // The thread, started on the first call. Null when it could not be had: `library_missing`
    // then says whether libhdf5 could not be loaded or is not the build's version (with `why`),
    // else memory or threads ran short while its state was made.
    static hdf5_thread* get(bool& library_missing, std::string& why);

    // Runs job(library) on the thread and waits for it; what the job throws is thrown here.
    template <class Job> void run(Job& job) {
        hand_over([](void* j, const hdf5_library& h) { (*static_cast<Job*>(j))(h); }, &job);
    }

  private:
    using job_function = void (*)(void*, const hdf5_library&);

    void hand_over(job_function function, void* context);
    static void main();
    bool make_state();

    const hdf5_library* library_ = nullptr;
    std::mutex turn_;  // held by the worker whose job is handed over
    std::mutex mutex_; // guards what follows
    std::condition_variable changed_;
    enum class state { starting, ready, failed } state_ = state::starting;
    std::string why_; // failed: the library is another version than the build's; else empty
    job_function job_ = nullptr; // the job handed over; null when none
    void* context_ = nullptr;
    bool done_ = false;         // the job handed over has ended
    std::exception_ptr thrown_; // what it threw
};

hdf5_thread* started = nullptr; // the thread's object, written before the thread starts

hdf5_thread* hdf5_thread::get(bool& library_missing, std::string& why) {
    struct outcome {
        hdf5_thread* thread = nullptr;
        std::string why;
        bool missing = false;
    };
    static const outcome once = [] {
        outcome o;
        const hdf5_library* library = load_hdf5_library(o.why);
        if (library == nullptr) {
            o.missing = true;
            return o;
        }
        auto* t = new (std::nothrow) hdf5_thread;
        if (t == nullptr) return o;
        t->library_ = library;
        started = t;
        if (!start_thread(&hdf5_thread::main, "hdf5")) return o; // `t` stays: it is small
        std::unique_lock lock(t->mutex_);
        t->changed_.wait(lock, [t] { return t->state_ != state::starting; });
        if (t->state_ == state::ready) o.thread = t;
        o.missing = !t->why_.empty();
        o.why = t->why_;
        return o;
    }();
    library_missing = once.missing;
    why = once.why;
    return once.thread;
}

bool hdf5_thread::make_state() {
    const hdf5_library& h = *library_;
    // Each call makes this thread's error stack and context, if not yet made; the reasons
    // are ours to give. The library is left as it is at the exit: its clean-up would run on the
    // main thread, making state there (and open files are only read).
    if (h.dont_atexit() < 0 || !version_fits(h, why_)) return false;
    return h.open() >= 0 && h.Eset_auto2(H5E_DEFAULT, nullptr, nullptr) >= 0;
}

void hdf5_thread::main() {
    hdf5_thread& t = *started;
    const bool ready = t.make_state();
    {
        std::lock_guard lock(t.mutex_);
        t.state_ = ready ? state::ready : state::failed;
        t.changed_.notify_all();
    }
    if (!ready) return;
    for (;;) {
        job_function function = nullptr;
        void* context = nullptr;
        {
            std::unique_lock lock(t.mutex_);
            t.changed_.wait(lock, [&t] { return t.job_ != nullptr && !t.done_; });
            function = t.job_;
            context = t.context_;
        }
        std::exception_ptr thrown;
        try {
            function(context, *t.library_);
        } catch (...) {
            thrown = std::current_exception();
        }
        std::lock_guard lock(t.mutex_);
        t.thrown_ = thrown;
        t.done_ = true;
        t.changed_.notify_all();
    }
}

void hdf5_thread::hand_over(job_function function, void* context) {
    std::lock_guard turn(turn_);
    std::unique_lock lock(mutex_);
    job_ = function;
    context_ = context;
    done_ = false;
    changed_.notify_all();
    changed_.wait(lock, [this] { return done_; });
    job_ = nullptr;
    if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
}

// An HDF5 identifier closed with the object (on the HDF5 thread, where it is made).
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
    hid_t release() { return std::exchange(id_, -1); }

  private:
    hid_t id_;
    herr_t (*close_)(hid_t);
};

// An external link met while a path was followed: refused, and remembered for the message.
struct external_link {
    char target[512] = "";
};

herr_t refuse_external_link(const char*, const char*, const char* file, const char* object,
                            unsigned*, hid_t, void* seen) {
    auto* link = static_cast<external_link*>(seen);
    std::snprintf(link->target, sizeof link->target, "%s, %s", file, object);
    return -1;
}

// An open nf2ff file and the access lists every path in it is followed with: an external link
// anywhere on a path is refused, by its type where the path names it and by the callback where
// a soft link leads through one.
struct open_file {
    const hdf5_library& h;
    hid_t file = -1;
    hid_t links = -1;    // link access: external links refused
    hid_t datasets = -1; // dataset access: the same
    external_link seen;

    explicit open_file(const hdf5_library& library) : h(library) {}
    bool make_access_lists() {
        links = h.Pcreate(*h.link_access_class);
        datasets = h.Pcreate(*h.dataset_access_class);
        return links >= 0 && datasets >= 0 &&
               h.Pset_elink_cb(links, refuse_external_link, &seen) >= 0 &&
               h.Pset_elink_cb(datasets, refuse_external_link, &seen) >= 0;
    }
    void close() {
        if (file >= 0) h.Fclose(std::exchange(file, -1));
        if (links >= 0) h.Pclose(std::exchange(links, -1));
        if (datasets >= 0) h.Pclose(std::exchange(datasets, -1));
    }
};

// Whether every link on the way to `name` (an absolute path) stays inside the file; else `why`
// names the object and where its link leads.
bool stays_inside(open_file& f, const std::string& name, const std::string& object,
                  std::string& why) {
    for (std::size_t end = name.find('/', 1);; end = name.find('/', end + 1)) {
        const std::string part = name.substr(0, end);
        if (f.h.Lexists(f.file, part.c_str(), f.links) <= 0) break; // said when it is opened
        hdf5_link_info info{};
        if (f.h.Lget_info(f.file, part.c_str(), &info, f.links) < 0) break;
        if (info.type != H5L_TYPE_HARD && info.type != H5L_TYPE_SOFT) {
            why = object + (part == name ? "" : " (through " + part + ")") + " is a link to " +
                  (info.type == H5L_TYPE_EXTERNAL ? "another file" : "an object of its own kind") +
                  read_alone;
            return false;
        }
        if (end == std::string::npos) break;
    }
    if (f.seen.target[0] != '\0') {
        why = object + " leads through a link to another file (" + f.seen.target + ")" + read_alone;
        return false;
    }
    return true;
}

// Why a dataset's values would come from elsewhere than this file's own storage; empty when they
// do not.
std::string storage_elsewhere(const hdf5_library& h, hid_t dataset) {
    handle creation(h.Dget_create_plist(dataset), h.Pclose);
    if (!creation.ok()) return "has no creation properties to tell where its values are";
    if (h.Pget_layout(creation.get()) == H5D_VIRTUAL)
        return "is a virtual dataset (its values are other datasets')";
    if (h.Pget_external_count(creation.get()) != 0)
        return "keeps its values in files outside this one";
    return {};
}

// The dimensions of a dataset's or attribute's dataspace; empty when it has none.
std::vector<hsize_t> dimensions(const hdf5_library& h, hid_t space) {
    const int rank = h.Sget_simple_extent_ndims(space);
    if (rank < 0 || rank > 8) return {};
    std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
    if (rank > 0 && h.Sget_simple_extent_dims(space, dims.data(), nullptr) < 0) return {};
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
// names the object and what was expected. Runs on the HDF5 thread.
bool read_doubles(open_file& f, const std::string& name, const char* attribute,
                  const std::vector<hsize_t>& shape, std::vector<double>& values,
                  std::string& why) {
    const hdf5_library& h = f.h;
    const std::string object = attribute != nullptr
                                   ? "the HDF5 attribute " + std::string(attribute) + " of " + name
                                   : "the HDF5 dataset " + name;
    if (!stays_inside(f, name, object, why)) return false;
    const bool is_attribute = attribute != nullptr;
    const htri_t exists = is_attribute ? h.Aexists_by_name(f.file, name.c_str(), attribute, f.links)
                                       : h.Lexists(f.file, name.c_str(), f.links);
    if (exists <= 0 && !stays_inside(f, name, object, why)) return false;
    if (exists <= 0) {
        why = object + " is missing";
        return false;
    }
    handle item(is_attribute
                    ? h.Aopen_by_name(f.file, name.c_str(), attribute, H5P_DEFAULT, f.links)
                    : h.Dopen2(f.file, name.c_str(), f.datasets),
                is_attribute ? h.Aclose : h.Dclose);
    if (!item.ok() && !stays_inside(f, name, object, why)) return false;
    if (!item.ok()) {
        why = object + " cannot be opened";
        return false;
    }
    if (!is_attribute) {
        const std::string elsewhere = storage_elsewhere(h, item.get());
        if (!elsewhere.empty()) {
            why = object + " " + elsewhere + read_alone;
            return false;
        }
    }
    handle space(is_attribute ? h.Aget_space(item.get()) : h.Dget_space(item.get()), h.Sclose);
    handle type(is_attribute ? h.Aget_type(item.get()) : h.Dget_type(item.get()), h.Tclose);
    const std::vector<hsize_t> dims =
        space.ok() ? dimensions(h, space.get()) : std::vector<hsize_t>{};
    bool fits = !dims.empty() && dims.size() == shape.size();
    for (std::size_t k = 0; fits && k < dims.size(); ++k)
        fits = dims[k] > 0 && (shape[k] == 0 ? dims[k] <= most_angles : dims[k] == shape[k]);
    if (!fits) {
        why = object + " has " + shape_text(dims) + "; expected " +
              (shape.size() == 1 && shape[0] == 0 ? std::string("a list of values")
                                                  : shape_text(shape));
        return false;
    }
    if (!type.ok() || h.Tget_class(type.get()) != H5T_FLOAT) {
        why = object + " does not hold floating-point numbers";
        return false;
    }
    hsize_t count = 1;
    for (hsize_t d : dims)
        count *= d;
    values.resize(static_cast<std::size_t>(count));
    const herr_t read = is_attribute ? h.Aread(item.get(), *h.native_double, values.data())
                                     : h.Dread(item.get(), *h.native_double, H5S_ALL, H5S_ALL,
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

// The directions and frequencies of an open file.
struct file_axes {
    std::vector<double> theta, phi, frequency, power_radiated;
};

bool read_axes(open_file& f, file_axes& axes, std::string& why) {
    if (!read_doubles(f, "/Mesh/theta", nullptr, {0}, axes.theta, why) ||
        !read_doubles(f, "/Mesh/phi", nullptr, {0}, axes.phi, why) ||
        !read_doubles(f, "/nf2ff", "Frequency", {0}, axes.frequency, why))
        return false;
    if (axes.frequency.size() > most_frequencies) {
        why = "too many frequencies";
        return false;
    }
    return read_doubles(f, "/nf2ff", "Prad", {axes.frequency.size()}, axes.power_radiated, why);
}

// |E_theta|^2 + |E_phi|^2 of frequency `n` on the grid phi by theta, into `power`.
bool read_power(open_file& f, std::size_t n, const std::vector<hsize_t>& shape,
                std::vector<double>& power, std::vector<double>& part, std::string& why) {
    power.assign(static_cast<std::size_t>(shape[0] * shape[1]), 0.0);
    for (const char* field : {"E_theta", "E_phi"})
        for (const char* part_name : {"real", "imag"}) {
            const std::string name =
                "/nf2ff/" + std::string(field) + "/FD/f" + std::to_string(n) + "_" + part_name;
            if (!read_doubles(f, name, nullptr, shape, part, why)) {
                why += " (phi by theta of /Mesh)";
                return false;
            }
            for (std::size_t k = 0; k < power.size(); ++k)
                power[k] += part[k] * part[k];
        }
    return true;
}

// Hands over the patterns of a file open on the HDF5 thread, one per frequency; each is placed
// and handed over on the calling thread, while the HDF5 thread may serve another worker.
void read_open_file(hdf5_thread& thread, open_file& f, const input_take& take) {
    file_axes axes;
    std::string why;
    bool read = false;
    auto read_all_axes = [&](const hdf5_library&) { read = read_axes(f, axes, why); };
    thread.run(read_all_axes);
    if (!read) return fail(take, why);
    const std::vector<double>& theta = axes.theta;
    const std::vector<double>& phi = axes.phi;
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
    std::vector<double> power, part;
    pattern_samples samples;
    for (std::size_t n = 0; n < axes.frequency.size(); ++n) {
        const double mhz = axes.frequency[n] / hz_per_mhz;
        auto read_frequency = [&](const hdf5_library&) {
            read = read_power(f, n, shape, power, part, why);
        };
        thread.run(read_frequency);
        if (!read) return fail(take, why, mhz);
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
    }
}

// The HDF5 thread, or the reason for a set when it cannot be had: short of memory or threads
// while its state was made, the table cannot get what it needs (std::bad_alloc), as any other.
hdf5_thread* thread_or_reason(const input_take& take) {
    bool missing = false;
    std::string why;
    hdf5_thread* thread = hdf5_thread::get(missing, why);
    if (thread != nullptr) return thread;
    if (!missing) throw std::bad_alloc();
    fail(take, "an HDF5 file (openEMS nf2ff results) that cannot be read here: libhdf5 cannot be "
               "loaded (" +
                   why + ")");
    return nullptr;
}

// Opens the file on the HDF5 thread with `make` (given the file access list), reads it and
// closes it there, whatever is thrown on the way.
template <class Make>
void read_with(hdf5_thread& thread, const input_take& take, const Make& make) {
    std::string why;
    open_file* opened = nullptr;
    auto open = [&](const hdf5_library& h) {
        auto f = std::make_unique<open_file>(h);
        if (!f->make_access_lists()) throw std::bad_alloc();
        why = make(*f);
        if (why.empty())
            opened = f.release();
        else
            f->close();
    };
    thread.run(open);
    if (opened == nullptr) return fail(take, why);
    auto close = [&](const hdf5_library&) {
        opened->close();
        delete opened;
    };
    try {
        read_open_file(thread, *opened, take);
    } catch (...) {
        thread.run(close);
        throw;
    }
    thread.run(close);
}

constexpr const char* cannot_open =
    "an HDF5 file that libhdf5 cannot open; expected openEMS nf2ff results (/Mesh and /nf2ff)";

// Opens the checked file through a name that leads to it alone, and makes sure libhdf5 has
// that very file open: empty, or why not.
std::string open_checked(open_file& f, const std::string& name, const file_identity& checked) {
    const hdf5_library& h = f.h;
    handle access(h.Pcreate(*h.file_access_class), h.Pclose);
    if (!access.ok() || h.Pset_fapl_sec2(access.get()) < 0) throw std::bad_alloc();
    f.file = h.Fopen(name.c_str(), read_only, access.get());
    if (f.file < 0) return cannot_open;
    void* descriptor = nullptr;
    file_identity opened;
    if (h.Fget_vfd_handle(f.file, access.get(), &descriptor) < 0 || descriptor == nullptr ||
        !identity_of(*static_cast<int*>(descriptor), opened) || !(opened == checked))
        return "libhdf5 opened another file than the one checked (it was replaced meanwhile)";
    return {};
}

// A file open under the project's rules (regular files only, opened without blocking).
class checked_file {
  public:
    ~checked_file() {
        if (file_ >= 0) platform_files().close(file_);
    }
    std::string open(const std::string& name) {
        file_fault fault = file_fault::none;
        file_ = platform_files().open_for_reading(name.c_str(), &fault);
        if (file_ < 0) return "it cannot be opened again to be read";
        const std::int64_t size = platform_files().size(file_, &fault);
        if (size > most_file_bytes)
            return "an HDF5 file of " + std::to_string(size) +
                   " bytes, larger than any nf2ff "
                   "results Tervala reads (64 GiB)";
        if (size < 0 || !identity_of(file_, identity_)) return "it cannot be read";
        return {};
    }
    platform_file descriptor() const { return file_; }
    const file_identity& identity() const { return identity_; }

  private:
    platform_file file_ = -1;
    file_identity identity_;
};

} // namespace

void read_nf2ff_file(const std::string& name, const input_take& take) {
    checked_file checked;
    const std::string refused = checked.open(name);
    if (!refused.empty()) return fail(take, refused);
    hdf5_thread* thread = thread_or_reason(take);
    if (thread == nullptr) return;
    const std::string path = name_of_open_file(checked.descriptor(), name);
    read_with(*thread, take,
              [&](open_file& f) { return open_checked(f, path, checked.identity()); });
}

void read_nf2ff_bytes(std::string_view bytes, const input_take& take) {
    hdf5_thread* thread = thread_or_reason(take);
    if (thread == nullptr) return;
    read_with(*thread, take, [bytes](open_file& f) -> std::string {
        const hdf5_library& h = f.h;
        handle access(h.Pcreate(*h.file_access_class), h.Pclose);
        // The image is copied: the bytes need not outlive the call.
        if (!access.ok() || h.Pset_fapl_core(access.get(), 1 << 20, 0) < 0 ||
            h.Pset_file_image(access.get(), const_cast<char*>(bytes.data()), bytes.size()) < 0)
            return "an HDF5 file that libhdf5 cannot take from memory";
        f.file = h.Fopen("nf2ff.h5", read_only, access.get());
        return f.file >= 0 ? std::string() : std::string(cannot_open);
    });
}

#endif

} // namespace tervala
