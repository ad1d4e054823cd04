"""Builds the module tintwell._tintwell with the project's own CMake build (the same classifier,
settings reader and writers as the program) for the Python that runs this, and takes the version
from the project."""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parents[2]


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(Tintwell VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        # A tree of its own below the project's build folder, one per Python.
        tree = ROOT / "build" / f"python-{sys.implementation.cache_tag}"
        configure = ["cmake", "-S", str(ROOT), "-B", str(tree), "-G", "Ninja",
                     "-DCMAKE_BUILD_TYPE=Release", "-DTINTWELL_PYTHON=ON", "-DTINTWELL_GUI=OFF",
                     "-DTINTWELL_TESTS=OFF", "-DTINTWELL_BENCH=OFF",
                     f"-DTINTWELL_PYTHON_EXECUTABLE={sys.executable}"]
        subprocess.run(configure, check=True, stdout=subprocess.DEVNULL)
        jobs = str(min(8, os.cpu_count() or 2))
        subprocess.run(["cmake", "--build", str(tree), "--target", "tintwell_python", "-j", jobs],
                       check=True)
        built = next((tree / "bindings" / "python" / "package" / "tintwell").glob("_tintwell*"))
        target = Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(version=project_version(),
      ext_modules=[Extension("tintwell._tintwell", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
