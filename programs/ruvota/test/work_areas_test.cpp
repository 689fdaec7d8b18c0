// The retardation sizes of the work areas on a small hand-made system of two bodies joined by a
// hydrodynamic coupling: the steps a tabulated function covers at the time step, the element
// total, the longest length, and each body's history rows, the longest of its own kernels and
// the coupling's.
#include "programs/ruvota/work_areas.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame/system_records.h"

namespace vork {
namespace {

TEST(WorkAreas, StepsOfATabulatedFunction) {
  EXPECT_EQ(retardation_steps(11, 0.5f, 0.25f), 21);  // (11 - 1) 0.5 / 0.25 + 1
  EXPECT_EQ(retardation_steps(20, 0.5f, 0.5f), 20);
  EXPECT_EQ(retardation_steps(4, 0.5f, 0.35f), 5);    // 5.29 to the nearest
  EXPECT_EQ(retardation_steps(4, 0.5f, 0.4f), 5);     // 4.75 to the nearest
  EXPECT_EQ(retardation_steps(7, 0.5f, 0.0f), 7);     // no time step: the values themselves
}

// Body 1: a function of 11 values 0.5 apart and one element of 6 values; body 2 none (body word
// 12 = 0). One coupling between them with one kernel of 31 values 0.5 apart. DT = 0.25.
TEST(WorkAreas, BodyHistoriesHoldTheirLongestKernel) {
  std::vector<int32_t> ws(10000, 0), ipdms(1000, 0);
  int32_t next = 1;
  auto make = [&](int32_t n, int32_t words) {
    ipdms[n - 1] = next;
    int32_t* p = &ws[next - 1];
    next += words;
    return p;
  };
  constexpr int32_t kRecord = 200;
  int32_t* key = make(kKeyArray, kKeyWords);
  key[kNbdy - 1] = 2;
  key[kNikbdy - 1] = kRecord;
  key[kNirbdy - 1] = kBodyStatusWords;
  key[kNhcpl - 1] = 1;
  key[kNikhcp - 1] = kHydroCouplingWords;
  int32_t* body = make(kIkbdy, 2 * kRecord);
  make(kIrbdy, 2 * kBodyStatusWords);
  body[kMaxRetardationValues - 1] = 11;
  body[kRetardationStart - 1] = 1;
  body[kRetardationElements - 1] = 1;
  body[kRetardationIndexStart - 1] = 1;
  reinterpret_cast<float*>(make(kRetf, 40))[0] = 0.5f;  // TIMDEL
  int32_t* index = make(kKretf, 4);
  index[0] = 1, index[1] = 1, index[2] = 6, index[3] = 2;
  int32_t* coupling = make(kHydroCouplingArray, kHydroCouplingWords);
  coupling[kHcBodyA - 1] = 1;
  coupling[kHcBodyB - 1] = 2;
  coupling[kHcRealOffset - 1] = 1;
  coupling[17 - 1] = 31;  // the first of the 36 kernels
  reinterpret_cast<float*>(make(kHydroCouplingReals, 80))[36] = 0.5f;

  const SimulationSystem s(ws.data(), ipdms.data());
  const CouplingRetardationSizes c = SIZE_COUPLING_RETARDATION(s, 0.25f);
  EXPECT_EQ(c.t2, 61);
  EXPECT_EQ(c.t1, 63);
  EXPECT_EQ(c.rows, (std::vector<int32_t>{61, 61}));
  const BodyRetardationSizes b = SIZE_BODY_RETARDATION(s, 0.25f, c.rows);
  EXPECT_EQ(b.elements, 1 + (11 + 1));  // the element covers (6 - 1) 0.5 / 0.25 + 1 = 11 steps
  EXPECT_EQ(b.longest, 21);
  // Body 1 keeps the coupling's 61 rows; body 2 has no retardation and no history.
  EXPECT_EQ(b.rows, (std::vector<int32_t>{61, 0}));
  EXPECT_EQ(b.memory, 6 * 61);
  // Without the coupling the body's own function is its longest kernel.
  EXPECT_EQ(SIZE_BODY_RETARDATION(s, 0.25f, {0, 0}).rows, (std::vector<int32_t>{21, 0}));
}

}  // namespace
}  // namespace vork
