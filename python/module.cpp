// The compiled part of the Python module `tervala` (tervala._engine): patterns, options and
// results as handles for the package's Python layer, which gives them their user-facing shape.
// Every engine call goes through engine_adapter.h; the interpreter's lock is released while the
// engine computes or reads.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <ctime>

#include "python/engine_adapter.h"

namespace py = pybind11;
using namespace tervala::python;

namespace {

// The package's exception classes (tervala._errors), looked up once; never destroyed, since
// they may be needed while the interpreter shuts down.
py::object& input_error_class() {
    // The import runs on the first failure translated, not when the module loads, and the object
    // is allocated on the heap so that no static destructor drops a Python reference at exit.
    static py::object* cls =
        new py::object(py::module_::import("tervala._errors").attr("InputError"));
    return *cls;
}

// Built and kept the same way as the InputError class above, on the first option refused.
py::object& option_error_class() {
    static py::object* cls =
        new py::object(py::module_::import("tervala._errors").attr("OptionError"));
    return *cls;
}

using complex_array = py::array_t<std::complex<double>, py::array::c_style | py::array::forcecast>;

// A handle on one immutable pattern.
struct pattern_handle {
    // Copies of a handle share one pattern, and the gains view holds the handle, so the pattern
    // outlives every array that points into it.
    std::shared_ptr<const module_pattern> p;
};

// The same four units as stored_values, as strings for the Python layer; gain_dbi and any value
// not listed both fall through to "gain_dbi".
const char* unit_of(stored_values values) {
    switch (values) {
    case stored_values::directivity_dbi:
        return "directivity_dbi";
    case stored_values::field_power_db:
        return "field_power_db";
    case stored_values::realized_gain_dbi:
        return "realized_gain_dbi";
    case stored_values::gain_dbi:
        break;
    }
    return "gain_dbi";
}

// Node k for k from 0 to count-1, by the grid's own angle_of, so the angles are those the grid was
// placed on.
std::vector<double> angles(const tervala::pattern& g, int32_t count) {
    std::vector<double> a(static_cast<std::size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        a[static_cast<std::size_t>(k)] = g.angle_of(k);
    return a;
}

// The gains as a read-only view by (theta, phi) of the pattern's own storage, which is stored
// phi-major: no copy, kept alive by the handle.
py::array gains_view(py::object self) {
    // The strides are one double along theta and one whole theta column along phi. With 3 theta
    // nodes and 4 phi nodes, element (2, 1) lies at gain_db[1*3 + 2] = gain_db[5].
    const tervala::pattern& g = self.cast<const pattern_handle&>().p->grid;
    const auto rows = static_cast<py::ssize_t>(g.theta_nodes());
    const auto columns = static_cast<py::ssize_t>(g.phi_nodes());
    const auto item = static_cast<py::ssize_t>(sizeof(double));
    // Passing self as the base makes numpy hold a reference to the handle for as long as the view
    // lives.
    py::array_t<double> view({rows, columns}, {item, item * rows}, g.gain_db.data(), self);
    // Read-only because the same pattern may be evaluated by other threads at the same time.
    view.attr("setflags")(py::arg("write") = false);
    return view;
}

std::vector<double>
to_vector(const py::array_t<double, py::array::c_style | py::array::forcecast>& a) {
    // c_style with forcecast has pybind11 convert or compact the argument first, so data() points
    // to size() packed doubles.
    return {a.data(), a.data() + a.size()};
}

std::shared_ptr<const module_pattern>
from_grid(const py::array_t<double, py::array::c_style | py::array::forcecast>& theta,
          const py::array_t<double, py::array::c_style | py::array::forcecast>& phi,
          const py::array_t<double, py::array::c_style | py::array::forcecast>& values,
          stored_values kind, double frequency_mhz, bool over_ground, std::string name) {
    // The angles are copied while the lock is held. The values are read in place, kept alive by
    // the caller's argument, and pattern_of_grid reads theta.size()*phi.size() of them in
    // row-major order.
    const std::vector<double> t = to_vector(theta), f = to_vector(phi);
    const double* v = values.data();
    // A failure thrown after this point takes the lock back as the guard unwinds, before the
    // translator below builds the Python error.
    py::gil_scoped_release unlocked;
    return pattern_of_grid(t, f, v, kind, frequency_mhz, over_ground, std::move(name));
}

} // namespace

PYBIND11_MODULE(_engine, m) {
    m.doc() = "The compiled engine behind the tervala package; use the package's functions.";

    // Rethrowing is how the translator learns the type. Other exception types escape the catch and
    // go on to pybind11's other translators.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const input_failure& f) {
            // The instance carries the report's message and exit code and is raised as that class.
            py::object error = input_error_class()(f.message, f.exit_code);
            PyErr_SetObject(input_error_class().ptr(), error.ptr());
        } catch (const option_failure& f) {
            py::object error = option_error_class()(f.message);
            PyErr_SetObject(option_error_class().ptr(), error.ptr());
        }
    });

    py::class_<pattern_handle>(m, "PatternHandle")
        .def_property_readonly("gains", [](py::object self) { return gains_view(self); })
        .def_property_readonly("theta_deg",
                               [](const pattern_handle& h) {
                                   // Unlike gains, the angles are computed again and copied into a
                                   // new array on each access.
                                   return py::array(
                                       py::cast(angles(h.p->grid, h.p->grid.theta_nodes())));
                               })
        .def_property_readonly("phi_deg",
                               [](const pattern_handle& h) {
                                   return py::array(
                                       py::cast(angles(h.p->grid, h.p->grid.phi_nodes())));
                               })
        .def_property_readonly("step_deg",
                               [](const pattern_handle& h) { return h.p->grid.step_deg(); })
        .def_property_readonly("max_gain_db",
                               [](const pattern_handle& h) { return h.p->grid.max_gain_db; })
        .def_property_readonly("max_theta_deg",
                               [](const pattern_handle& h) { return h.p->grid.max_theta(); })
        .def_property_readonly("max_phi_deg",
                               [](const pattern_handle& h) { return h.p->grid.max_phi(); })
        .def_property_readonly("hemisphere",
                               [](const pattern_handle& h) { return h.p->grid.hemisphere; })
        .def_property_readonly("frequency_mhz",
                               [](const pattern_handle& h) { return h.p->frequency_mhz; })
        .def_property_readonly("title", [](const pattern_handle& h) { return h.p->grid.title; })
        .def_property_readonly("notes", [](const pattern_handle& h) { return h.p->grid.notes; })
        .def_property_readonly("format", [](const pattern_handle& h) { return h.p->format; })
        .def_property_readonly("name", [](const pattern_handle& h) { return h.p->name; })
        .def_property_readonly("unit", [](const pattern_handle& h) { return unit_of(h.p->values); })
        .def_property_readonly("input_format",
                               [](const pattern_handle& h) { return h.p->input_format; })
        .def_property_readonly("swept", [](const pattern_handle& h) { return h.p->swept; });

    py::class_<pattern_stream>(m, "PatternStream")
        .def(py::init<std::string>())
        .def("next", [](pattern_stream& s) -> py::object {
            // Declared outside the block so that the lock is held again before py::cast makes the
            // handle; an input_failure also leaves the block first, and the stream goes on with
            // the next pattern at the next call.
            std::shared_ptr<const module_pattern> p;
            {
                py::gil_scoped_release unlocked;
                p = s.next();
            }
            // None marks the end of the file.
            if (!p) return py::none();
            return py::cast(pattern_handle{std::move(p)});
        });

    m.def("pattern_of_gains",
          [](const py::array_t<double, py::array::c_style | py::array::forcecast>& theta,
             const py::array_t<double, py::array::c_style | py::array::forcecast>& phi,
             const py::array_t<double, py::array::c_style | py::array::forcecast>& gains,
             double frequency_mhz, bool over_ground, std::string name) {
              // Values given this way are taken as gains in dBi and evaluated without conversion.
              return pattern_handle{from_grid(theta, phi, gains, stored_values::gain_dbi,
                                              frequency_mhz, over_ground, std::move(name))};
          });
    m.def("pattern_of_fields",
          [](const py::array_t<double, py::array::c_style | py::array::forcecast>& theta,
             const py::array_t<double, py::array::c_style | py::array::forcecast>& phi,
             const complex_array& e_theta, const complex_array& e_phi, double frequency_mhz,
             bool over_ground, std::string name) {
              const std::vector<double> t = to_vector(theta), f = to_vector(phi);
              // A complex is its real and imaginary parts side by side.
              const auto* et = reinterpret_cast<const double*>(e_theta.data());
              const auto* ep = reinterpret_cast<const double*>(e_phi.data());
              py::gil_scoped_release unlocked;
              return pattern_handle{
                  pattern_of_fields(t, f, et, ep, frequency_mhz, over_ground, std::move(name))};
          });

    // evaluate reads only the conditions that settle makes, so options taken after the last settle
    // do not reach an evaluation.
    py::class_<evaluation_options>(m, "Options")
        .def(py::init<>())
        .def_static("is_option", &evaluation_options::is_option)
        .def_static("option_names", &evaluation_options::option_names)
        .def("take", &evaluation_options::take)
        .def("sky_temperature", &evaluation_options::sky_temperature)
        .def("earth_temperature", &evaluation_options::earth_temperature)
        .def("sky_table_text", &evaluation_options::sky_table_text)
        .def("sky_table_file", &evaluation_options::sky_table_file)
        .def("settle", &evaluation_options::settle);

    // No constructor is bound, so only evaluate makes an Evaluation from Python.
    py::class_<evaluation>(m, "Evaluation")
        .def("json", &evaluation::json)
        .def_property_readonly("exit_code", &evaluation::exit_code);

    m.def("evaluate", [](const pattern_handle& h, const evaluation_options& options) {
        // Several Python threads may evaluate at once: the pattern is immutable and evaluate keeps
        // its scratch storage per thread.
        py::gil_scoped_release unlocked;
        return evaluate(*h.p, options);
    });

    // The engine's own processor seconds per evaluation of `h` over `count` calls, timed in
    // C++: the benchmark's measure of what a call from Python adds.
    m.def("engine_seconds", [](const pattern_handle& h, const evaluation_options& options,
                               int count) {
        py::gil_scoped_release unlocked;
        // std::clock counts processor time for the whole process, so other threads at work during
        // the loop are counted too.
        const std::clock_t start = std::clock();
        for (int k = 0; k < count; ++k)
            evaluate(*h.p, options);
        // max(count, 1) keeps a count of 0 or less from dividing by zero; the loop does not run
        // and the result is near 0. For 4 calls over 0.02 s the result is 0.005.
        return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / std::max(count, 1);
    });

    m.def("itu_sky", [](const evaluation_options& options) {
        std::vector<double> elevation, t;
        // This reads the request directly rather than the settled conditions, so it works before
        // settle once a frequency has been taken.
        itu_sky(options, elevation, t);
        return py::make_tuple(py::array(py::cast(elevation)), py::array(py::cast(t)));
    });
}
