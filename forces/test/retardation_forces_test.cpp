// Retardation and hydrodynamic-coupling forces: the convolution against a closed form across
// the ring wrap, the cached sums of later evaluations of a step, the frames, and the refusal of
// kernels that a velocity history cannot hold.
#include "forces/retardation_forces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/test/printed.h"
#include "frame/system_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Body axes to a frame turned 90 degrees about z: x goes to y.
const double kQuarterTurn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};

// One body with one kernel (i, j) of L samples of constant value c, a history of nh rows, and
// the ring pointer stepping as the force sum steps it.
struct OneKernel {
  int32_t len, nh;
  std::vector<int32_t> desc;
  std::vector<float> values;  // K_0 .. K_(L-1), working slot
  std::vector<float> guarded; // the history with guard words on both sides
  int32_t ip = 1;

  OneKernel(int32_t i, int32_t j, int32_t l, int32_t h, float c)
      : len(l), nh(h), desc{i, j, l, 1}, values(l + 1, c), guarded(6 * h + 2, -7.0f) {
    values[l] = 0;
    for (int32_t r = 1; r <= 6 * h; ++r) guarded[r] = 0;
  }
  float* hist() { return guarded.data() + 1; }
  void next_step() { ip = ip == 1 ? nh : ip - 1; }
  void force(const double* velloc, int32_t iter, int32_t isub, double dt, double* f,
             int32_t& ierr, const double* r = kIdentity) {
    RETARDATION_FORCE_REF(1, desc.data(), values.data(), ip, nh, hist(), velloc, f, iter, isub, r,
                          dt, 3, kOut, ierr);
  }
};

TEST(RetardationForce, ConstantKernelAgainstARampMatchesTheClosedFormAcrossTheWrap) {
  const double dt = 0.5;
  const float c = 2.0f;
  struct Case { int32_t len, nh; };
  for (const Case k : {Case{5, 5}, Case{5, 8}, Case{1, 3}, Case{4, 11}}) {
    testing::ScopedRuntime rt;
    OneKernel b(1, 1, k.len, k.nh, c);
    for (int32_t n = 1; n <= 3 * k.nh + 2; ++n) {
      b.next_step();
      const double v[6] = {static_cast<double>(n), 0, 0, 0, 0, 0};
      double f[6];
      int32_t ierr = 0;
      b.force(v, 0, 1, dt, f, ierr);
      ASSERT_EQ(ierr, 0);
      if (n >= k.len) {
        const double l = k.len;
        EXPECT_DOUBLE_EQ(f[0], -dt * c * (l * n - l * (l - 1) / 2))
            << k.len << " " << k.nh << " " << n;
      }
      for (int32_t m = 1; m < 6; ++m) EXPECT_EQ(f[m], 0.0);
      // A later evaluation of the step moves only the K_0 term and writes no history.
      const double v2[6] = {100.0, 0, 0, 0, 0, 0};
      double f2[6];
      b.force(v2, 1, 1, dt, f2, ierr);
      EXPECT_DOUBLE_EQ(f2[0] - f[0], -dt * c * (100.0 - n));
      b.force(v2, 0, 2, dt, f2, ierr);
      EXPECT_DOUBLE_EQ(f2[0] - f[0], -dt * c * (100.0 - n));
    }
    EXPECT_EQ(b.guarded.front(), -7.0f);
    EXPECT_EQ(b.guarded.back(), -7.0f);
  }
}

TEST(RetardationForce, KernelOfOneSampleCachesZero) {
  testing::ScopedRuntime rt;
  OneKernel b(2, 2, 1, 4, 3.0f);
  const double v[6] = {0, 1.5, 0, 0, 0, 0};
  double f[6];
  int32_t ierr = 0;
  b.force(v, 0, 1, 0.25, f, ierr);
  EXPECT_DOUBLE_EQ(f[1], -3.0 * 1.5 * 0.25);
  EXPECT_EQ(b.values[1], 0.0f);
}

TEST(RetardationForce, ReferenceFrameTurnsTranslationsOnlyAndTheResultBack) {
  testing::ScopedRuntime rt;
  // Body-axis surge becomes sway in the reference-heading frame; the sway kernel answers, and
  // the answer is turned back into surge. The angular velocity is not turned.
  OneKernel b(2, 2, 1, 2, 1.0f);
  const double v[6] = {2.0, 0, 0, 0, 0, 0};
  double f[6];
  int32_t ierr = 0;
  b.force(v, 0, 1, 1.0, f, ierr, kQuarterTurn);
  EXPECT_NEAR(f[0], -2.0, 1e-12);
  EXPECT_NEAR(f[1], 0.0, 1e-12);
  OneKernel y(6, 6, 1, 2, 1.0f);
  const double w[6] = {0, 0, 0, 0, 0, 0.5};
  y.force(w, 0, 1, 1.0, f, ierr, kQuarterTurn);
  EXPECT_NEAR(f[5], -0.5, 1e-12);
  // The heading-frame routine takes the turned velocity as given.
  const float vh[6] = {0, 2.0f, 0, 0, 0, 0};
  OneKernel h(2, 2, 1, 2, 1.0f);
  RETARDATION_FORCE_HDG(1, h.desc.data(), h.values.data(), 1, 2, h.hist(), vh, f, 0, 1,
                        kQuarterTurn, 1.0, 3, kOut, ierr);
  EXPECT_NEAR(f[0], -2.0, 1e-12);
  EXPECT_EQ(ierr, 0);
}

TEST(RetardationForce, RefusesAKernelItsHistoryCannotHoldNamingTheBody) {
  struct Case { int32_t i, j, len, nh; };
  for (const Case k : {Case{1, 1, 5, 4}, Case{7, 1, 2, 4}, Case{1, 0, 2, 4}, Case{1, 1, 0, 4}}) {
    OneKernel b(k.i, k.j, std::max(k.len, 1), k.nh, 1.0f);
    b.desc[2] = k.len;
    const double v[6] = {1, 1, 1, 1, 1, 1};
    double f[6];
    int32_t ierr = 0;
    const std::string out = printed([&] { b.force(v, 0, 1, 0.1, f, ierr); });
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out.find("retardation force of body    3"), std::string::npos) << out;
    EXPECT_NE(out.find("NH >= L"), std::string::npos);
    EXPECT_NE(out.find("RETARDATION_FORCE_REF"), std::string::npos);
    for (double x : f) EXPECT_EQ(x, 0.0);
    EXPECT_EQ(b.guarded.front(), -7.0f);
    EXPECT_EQ(b.guarded.back(), -7.0f);
  }
}

// Two bodies joined by one hydrodynamic coupling, in the reader's record layout.
struct CoupledPair {
  static constexpr int32_t kBodyWords = 200;
  static constexpr int32_t kNresp = 30;
  std::vector<int32_t> bodies = std::vector<int32_t>(2 * kBodyWords, 0);
  std::vector<int32_t> records;
  std::vector<float> values;
  std::vector<int32_t> rings = {1, 1, 1 + 6 * 4, 1};
  std::vector<float> hist = std::vector<float>(6 * 4 + 6 * 4, 0.0f);
  std::vector<int32_t> method = std::vector<int32_t>(2 * kNresp * 2, 1);
  std::vector<double> state = std::vector<double>(24, 0.0);
  std::vector<double> velloc = std::vector<double>(12, 0.0);
  std::vector<float> refpos = std::vector<float>(12, 0.0f);

  explicit CoupledPair(int32_t ncpl) : records(kHydroCouplingWords * ncpl, 0) {
    bodies[kVelocityHistoryLengthWord - 1] = 4;
    bodies[kBodyWords + kVelocityHistoryLengthWord - 1] = 4;
  }
  // Kernel of L samples of value c between force n of body A and velocity m of body B.
  void kernel(int32_t k, int32_t a, int32_t b, int32_t n, int32_t m, int32_t len, float c) {
    int32_t* r = records.data() + kHydroCouplingWords * (k - 1);
    r[kHcBodyA - 1] = a;
    r[kHcBodyB - 1] = b;
    int32_t* d = r + kCouplingKernelTable - 1 + 12 * (n - 1) + 2 * (m - 1);
    d[0] = len;
    d[1] = static_cast<int32_t>(values.size()) + 1;
    for (int32_t i = 0; i < len; ++i) values.push_back(c);
    values.push_back(0);
    values.push_back(0);
  }
  void force(int32_t ibdy, double* f, int32_t& applied, int32_t& ierr) {
    HYDRO_COUPLING_FORCE(kBodyWords, bodies.data(), ibdy, 2, kHydroCouplingWords,
                         static_cast<int32_t>(records.size() / kHydroCouplingWords),
                         records.data(), values.data(), rings.data(), hist.data(), velloc.data(),
                         f, 0, 1, state.data(), kIdentity, 0.5, applied, kNresp, method.data(),
                         refpos.data(), kOut, ierr);
  }
};

TEST(HydroCouplingForce, EachSideConvolvesTheOtherBodysVelocity) {
  testing::ScopedRuntime rt;
  CoupledPair p(1);
  p.kernel(1, 1, 2, 1, 2, 1, 4.0f);  // force 1 of A from velocity 2 of B
  p.velloc[1] = 0.0;                 // A's sway
  p.velloc[0] = 3.0;                 // A's surge: B's force 2 through the transposed table
  p.velloc[6 + 1] = 2.0;             // B's sway
  double f[6];
  int32_t applied = 0, ierr = 0;
  p.force(1, f, applied, ierr);
  EXPECT_EQ(applied, 1);
  EXPECT_DOUBLE_EQ(f[0], -4.0 * 2.0 * 0.5);
  EXPECT_EQ(f[1], 0.0);
  EXPECT_FLOAT_EQ(p.hist[6 * 4 + 1 * 4], 2.0f);  // B's sway written at B's ring row
  p.force(2, f, applied, ierr);
  EXPECT_EQ(applied, 1);
  EXPECT_DOUBLE_EQ(f[1], -4.0 * 3.0 * 0.5);
  EXPECT_EQ(f[0], 0.0);
  EXPECT_EQ(ierr, 0);
}

TEST(HydroCouplingForce, OnlyTheFirstCouplingWithKernelsApplies) {
  testing::ScopedRuntime rt;
  CoupledPair p(2);
  p.kernel(1, 1, 2, 1, 1, 1, 1.0f);
  p.kernel(2, 2, 1, 1, 1, 1, 10.0f);
  p.velloc[6] = 1.0;
  double f[6];
  int32_t applied = 0, ierr = 0;
  p.force(1, f, applied, ierr);
  EXPECT_DOUBLE_EQ(f[0], -0.5);
  // A coupling without kernels leaves the flag clear.
  CoupledPair empty(1);
  int32_t* r = empty.records.data();
  r[kHcBodyA - 1] = 1;
  r[kHcBodyB - 1] = 2;
  empty.force(2, f, applied, ierr);
  EXPECT_EQ(applied, 0);
  for (double x : f) EXPECT_EQ(x, 0.0);
}

TEST(HydroCouplingForce, RefusesAKernelLongerThanTheOtherBodysHistory) {
  CoupledPair p(1);
  p.kernel(1, 1, 2, 3, 3, 5, 1.0f);
  double f[6];
  int32_t applied = 0, ierr = 0;
  const std::string out = printed([&] { p.force(1, f, applied, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(applied, 0);
  EXPECT_NE(out.find("retardation force of body    2"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
