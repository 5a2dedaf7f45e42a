"""The Python module `tervala` for pip: `pip install --no-build-isolation .` from the source tree
builds its one extension with the project's CMake (Debian's pybind11-dev provides pybind11's
CMake config) and installs the package from python/tervala."""
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = os.path.dirname(os.path.abspath(__file__))


def version():
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(tervala VERSION ([0-9.]+)", f.read()).group(1)


class cmake_extension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class cmake_build(build_ext):
    """Configures the project for this interpreter without tests and builds the module alone."""

    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        configure = ["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                     "-DBUILD_TESTING=OFF", "-DTERVALA_BENCH=OFF",
                     "-DPython3_EXECUTABLE=" + sys.executable]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        if shutil.which("ccache"):
            configure += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache",
                          "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", build, "--target", "tervala_python_module",
                        "--parallel", str(os.cpu_count() or 1)], check=True)
        package = os.path.join(build, "python", "tervala")
        built = [n for n in os.listdir(package) if n.startswith("_engine.") and n.endswith(".so")]
        if len(built) != 1:
            raise RuntimeError("the build left %d modules in %s" % (len(built), package))
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(package, built[0]), target)


setup(
    name="tervala",
    version=version(),
    description="G/T of antenna patterns against sky and earth: Tervala's engine from Python",
    license="MIT",
    packages=["tervala"],
    package_dir={"": "python"},
    package_data={"tervala": ["*.pyi", "py.typed"]},
    ext_modules=[cmake_extension("tervala._engine")],
    cmdclass={"build_ext": cmake_build},
    install_requires=["numpy"],
    python_requires=">=3.9",
    zip_safe=False,
)
