// The Python with numpy that tests run their scripts and independent readers with.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace vork::testing {

#ifdef VORK_PYTHON
// The Python with numpy that the build found for the tests (VORK_PYTHON in CMakeLists.txt),
// never whatever python3 comes first on the PATH. Without one the calling test fails, saying
// why, and gets "" (a test that needs numpy never passes by leaving its check out).
inline std::string numpy_python() {
  const std::string python = VORK_PYTHON;
  if (python.empty())
    ADD_FAILURE() << "the build found no Python with numpy (scripts/setup installs Debian's "
                     "python3-numpy; or configure with -DVORK_PYTHON=<a python with numpy>)";
  return python;
}
#endif

}  // namespace vork::testing
