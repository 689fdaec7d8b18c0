// A body far from the origin gets its static offset to the millimetre: the bundled barge in its
// wind and current, placed at the origin and 27 km away (along x, and along the diagonal of the
// second quadrant), its lines set out from the body as the system file places them. The same
// loads on the same lines give the same offset from the initial position wherever the body
// lies; the static result file's position, five digits, carries that offset to a metre only,
// the offset record beside it to well under a millimetre.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// The six numbers of the line after the keyword line `keyword` in the static result file.
std::vector<double> after_keyword(const std::string& psc, const std::string& keyword) {
  std::vector<double> v;
  const std::size_t h = psc.find("\n" + keyword);
  if (h == std::string::npos) return v;
  std::istringstream in(psc.substr(psc.find('\n', h + 1) + 1));
  for (double x; v.size() < 6 && in >> x;) v.push_back(x);
  return v;
}

struct Placed {
  std::vector<double> position, offset;
};

Placed static_offset(double x0, double y0) {
  TempDir dir;
  std::string system = read_file(example_file("sys-DEMO.dat"));
  const std::string at_origin = "\n0.0 0.0 0.0 0.0 0.0 0.0\n";
  const std::size_t at = system.find(at_origin);
  EXPECT_NE(at, std::string::npos);
  char location[80];
  std::snprintf(location, sizeof location, "\n%.3f %.3f 0.0 0.0 0.0 0.0\n", x0, y0);
  system.replace(at, at_origin.size(), location);
  const auto r = StaticBatch{.system = system,
                             .commands = "READ_SYS\nCALC_EQ 150.0 0.0001 0.0001 1.0 200000 1\n"
                                         "PRINT_RES\nSTA_EXIT\n"}
                     .run(VORK_PROGRAM);
  EXPECT_EQ(r.status, 0) << read_file(dir / "prs-DEMO.lis");
  const std::string psc = read_file(dir / "psc-DEMO-A1.lis");
  return {after_keyword(psc, "'  XGLOB"), after_keyword(psc, "'  DXGLOB")};
}

TEST(FarBodyOffset, OffsetFromTheInitialPositionIsTheSameAt27Km) {
  const Placed origin = static_offset(0, 0);
  ASSERT_EQ(origin.position.size(), 6u);
  ASSERT_EQ(origin.offset.size(), 6u);
  // At the origin the offset is the position (rotations in degrees both).
  for (int c = 0; c < 6; ++c)
    EXPECT_NEAR(origin.offset[c], origin.position[c], 1e-4 * std::fabs(origin.position[c]) + 1e-6)
        << c;
  // The wind and current move the barge some metres.
  ASSERT_GT(std::hypot(origin.offset[0], origin.offset[1]), 1.0);
  const double d = 27000 / std::sqrt(2.0);
  for (const auto& [x0, y0] : {std::pair{27000.0, 0.0}, std::pair{-d, d}}) {
    SCOPED_TRACE(x0);
    const Placed far = static_offset(x0, y0);
    ASSERT_EQ(far.offset.size(), 6u);
    // The anchors 27 km out, set out in single precision, lie within half its step there (1 mm)
    // of their place: the offset within 1.5 mm.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(far.offset[c], origin.offset[c], 1.5e-3) << c;
    // The anchors, set out from the body in single precision, lie within a millimetre of
    // where they lie at the origin: the rotations agree to a thousandth of a degree.
    for (int c = 3; c < 6; ++c) EXPECT_NEAR(far.offset[c], origin.offset[c], 1e-3) << c;
    // The position's columns stay: the initial position plus the offset, to their five digits.
    EXPECT_NEAR(far.position[0], x0 + far.offset[0], 1.0);
    EXPECT_NEAR(far.position[1], y0 + far.offset[1], 1.0);
  }
}

}  // namespace
}  // namespace vork
