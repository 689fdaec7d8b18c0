// The gangway example (examples/gangway/) run end to end, as a user runs it: the static program
// writes the initial condition file of the two bodies, the time-domain program runs unattended,
// and the stored channels are read back from the time series file. Two bodies of different
// hydrodynamic tables must each get the wave forces of their own tables, whichever place they
// have in the file and whatever wave method generates them, and nothing of a body's motion may
// depend on its place in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// sys-GANGWAY.dat cut at its groups: the system head, the two bodies, the gangway coupling and
// the environment.
struct GangwayParts {
  std::string head, barge, vessel, coupling, environment;
};

GangwayParts gangway_parts() {
  const std::string sys = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  const std::size_t b1 = sys.find("\nBODY DATA SPEC\n");
  const std::size_t b2 = sys.find("\nBODY DATA SPEC\n", b1 + 1);
  const std::size_t c = sys.find("\nCOUP DATA\n");
  const std::size_t e = sys.find("\nENVI DATA SPEC\n");
  EXPECT_TRUE(b1 < b2 && b2 < c && c < e && e != std::string::npos);
  GangwayParts p;
  p.head = sys.substr(0, b1 + 1);
  p.barge = sys.substr(b1 + 1, b2 - b1);
  p.vessel = sys.substr(b2 + 1, c - b2);
  p.coupling = sys.substr(c + 1, e - c);
  p.environment = sys.substr(e + 1);
  EXPECT_EQ(p.barge.rfind("BODY DATA SPEC\nBARGE\n", 0), 0u);
  EXPECT_EQ(p.vessel.rfind("BODY DATA SPEC\nVESSEL\n", 0), 0u);
  return p;
}

// `body` without its QTF group: the cosine-series wave method computes no QTF forces and refuses
// a body that has them.
std::string without_qtf(std::string body) {
  const std::size_t from = body.find("\nQUAD TRAN FUNC\n");
  const std::size_t to = body.find("\nWAVE DRIF DAMP\n");
  EXPECT_TRUE(from < to && to != std::string::npos);
  return from < to && to != std::string::npos ? body.erase(from, to - from) : body;
}

// The example's run-parameter file with the wave method and the length of the run changed, and
// the wave forces generated over every heading, so that a body that turns far stays inside them.
std::string gangway_runpar(int32_t wave_method, int32_t power_of_2) {
  return runpar_with({"wave_method = " + std::to_string(wave_method),
                      "power_of_2_fft = " + std::to_string(power_of_2)},
                     read_file(example_file("gangway.runpar", "gangway"))) +
         "max_heading_change = 180\n";
}

// The static program writes the initial condition of `sys`, then the time-domain program runs
// `runpar`, both in the current directory under the system identifier TEST; the status of the
// time-domain run (the static one must succeed).
int run_chain(const std::string& sys, const std::string& runpar, std::string* print = nullptr) {
  const auto k = StaticBatch{.system = sys, .sysid = "TEST"}.run(VORK_KEPLAN);
  EXPECT_EQ(k.status, 0) << k.output << read_file("prs-TEST.lis");
  const auto r = UnattendedRun{.runpar = runpar, .sysid = "TEST"}.run(VORK_RUVOTA);
  if (print) *print = read_file("prd-TEST-A1.lis");
  EXPECT_EQ(r.status, 0) << r.output << read_file("prd-TEST-A1.lis");
  return r.status;
}

// The channel codes of response kind `iresp` stored for body column `body` of a finished run.
std::vector<int32_t> stored_codes(const std::string& pre, int32_t iresp, int32_t body) {
  ScopedRuntime rt;
  WorkspaceBlock block(kPreWords);
  std::vector<int32_t> ipdms;
  std::vector<int32_t> out;
  if (read_simulation_arrays(pre, block, ipdms) != 0) return out;
  fio::close(GET_INSTALL_PARAM(kPregeneratedParam));
  const WorkspaceArrays a{block.data(), ipdms.data()};
  const CalcIntParams<const int32_t> cip(a.ints(kCalcIntArray));
  const StoredChannelTable<const int32_t> stored(a.ints(kStoredChannelArray), cip[kNresp]);
  const int32_t* codes = a.ints(kChannelCodeArray);
  for (int32_t c = 0; c < stored.count(iresp, body); ++c)
    out.push_back(codes[std::max(stored.first(iresp, body), 1) + c - 1]);
  return out;
}

// Every stored channel of kind `iresp` of body column `body`, by channel code.
using Channels = std::map<int32_t, std::vector<float>>;
Channels channels(const std::string& pre, int32_t iresp, int32_t body) {
  Channels out;
  for (int32_t code : stored_codes(pre, iresp, body))
    out[code] = stored_channel(pre, iresp, body, code).values;
  return out;
}

// The largest difference of two series over the largest magnitude of the first.
double relative_difference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size() || a.empty()) return 1e30;
  double top = 0, worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    top = std::max(top, std::fabs(static_cast<double>(a[i])));
    worst = std::max(worst, std::fabs(static_cast<double>(a[i]) - b[i]));
  }
  return top > 0 ? worst / top : worst;
}

// The channels of one body in one run: every kind of wave force the run stores for it, and
// its stored motion (the global position, the whole record).
struct BodyRecord {
  std::map<int32_t, Channels> kinds;
};

using namespace response_kinds;
constexpr int32_t kWaveForceKinds[] = {kFirstOrderForceKind, kDriftForceKind, kQtfForceKind,
                                       kDriftDampingKind};

BodyRecord body_record(int32_t column) {
  BodyRecord r;
  for (int32_t kind : kWaveForceKinds) r.kinds[kind] = channels("pre-TEST-A1.qob", kind, column);
  r.kinds[kGlobalPositionKind] = channels("pre-TEST-A1.qob", kGlobalPositionKind, column);
  return r;
}

// The two records hold the same channels of `kind` with the same series, to `tolerance` of
// each channel's largest magnitude; `what` names the comparison.
void expect_same(const BodyRecord& want, const BodyRecord& got, int32_t kind, double tolerance,
                 const std::string& what) {
  const Channels& a = want.kinds.at(kind);
  const Channels& b = got.kinds.at(kind);
  ASSERT_EQ(a.size(), b.size()) << what << ": kind " << kind;
  for (const auto& [code, series] : a) {
    ASSERT_TRUE(b.count(code)) << what << ": kind " << kind << " code " << code;
    EXPECT_LT(relative_difference(series, b.at(code)), tolerance)
        << what << ": kind " << kind << " code " << code;
  }
}

// The series of at least one channel of `kind` moves: a comparison of zeros proves nothing.
bool moves(const BodyRecord& r, int32_t kind) {
  for (const auto& [code, series] : r.kinds.at(kind))
    for (float v : series)
      if (v != 0.0f) return true;
  return false;
}

constexpr int32_t kPower = 8;  // 256 steps of 0.5 s

// The barge and the vessel without the gangway, each alone and both in either order: under wave
// methods 2 (FFT) and 4 (cosine series) every wave force a body stores is the one it stores
// alone: its first-order force and drift force, and under the FFT its QTF force and drift
// damping too. The vessel's tables are not the barge's, so a body that took the other's table
// (or the first body's place in the other's table array) would fail here.
TEST(TwoBodyRun, EachBodyGetsTheWaveForcesOfItsOwnTables) {
  const GangwayParts p = gangway_parts();
  for (int32_t method : {2, 4}) {
    SCOPED_TRACE("wave method " + std::to_string(method));
    const std::string runpar = gangway_runpar(method, kPower);
    // The cosine series give no QTF forces: bodies that have QTFs are refused there.
    const std::string barge = method == 2 ? p.barge : without_qtf(p.barge);
    const std::string vessel = method == 2 ? p.vessel : without_qtf(p.vessel);
    std::map<std::string, BodyRecord> alone;
    for (const auto& [name, body] : {std::pair{"BARGE", barge}, std::pair{"VESSEL", vessel}}) {
      TempDir dir;
      ASSERT_EQ(run_chain(p.head + body + p.environment, runpar), 0) << name;
      alone[name] = body_record(1);
    }
    for (const std::string k : {"BARGE", "VESSEL"}) {
      EXPECT_TRUE(moves(alone[k], kFirstOrderForceKind)) << k;
      EXPECT_TRUE(moves(alone[k], kDriftForceKind)) << k;
      if (method == 2) {
        EXPECT_TRUE(moves(alone[k], kQtfForceKind)) << k;
        EXPECT_TRUE(moves(alone[k], kDriftDampingKind)) << k;
      }
    }
    for (bool barge_first : {true, false}) {
      SCOPED_TRACE(barge_first ? "barge first" : "vessel first");
      TempDir dir;
      const std::string& first = barge_first ? barge : vessel;
      const std::string& second = barge_first ? vessel : barge;
      ASSERT_EQ(run_chain(p.head + first + second + p.environment, runpar), 0);
      const BodyRecord b = body_record(barge_first ? 1 : 2), v = body_record(barge_first ? 2 : 1);
      for (int32_t kind : kWaveForceKinds) {
        expect_same(alone["BARGE"], b, kind, 1e-4, "barge");
        expect_same(alone["VESSEL"], v, kind, 1e-4, "vessel");
      }
    }
  }
}

// The whole example, gangway and all, with the barge as body 1 and the vessel as body 2 and then
// the other way round: under both wave methods each body's stored motion (the six global
// positions over every step) is the same in both orders, and so are its wave forces.
TEST(TwoBodyRun, NothingOfABodyDependsOnItsPlaceInTheFile) {
  const GangwayParts p = gangway_parts();
  for (int32_t method : {2, 4}) {
    SCOPED_TRACE("wave method " + std::to_string(method));
    const std::string barge = method == 2 ? p.barge : without_qtf(p.barge);
    const std::string vessel = method == 2 ? p.vessel : without_qtf(p.vessel);
    const std::string runpar = gangway_runpar(method, kPower);
    BodyRecord b[2], v[2];
    for (int order = 0; order < 2; ++order) {
      TempDir dir;
      const std::string bodies = order == 0 ? barge + vessel : vessel + barge;
      ASSERT_EQ(run_chain(p.head + bodies + p.coupling + p.environment, runpar), 0);
      b[order] = body_record(order == 0 ? 1 : 2);
      v[order] = body_record(order == 0 ? 2 : 1);
    }
    for (const BodyRecord* r : {b, v}) {
      ASSERT_TRUE(moves(r[0], kGlobalPositionKind));
      ASSERT_EQ(r[0].kinds.at(kGlobalPositionKind).size(), 6u);
      expect_same(r[0], r[1], kGlobalPositionKind, 1e-5, r == b ? "barge" : "vessel");
      for (int32_t kind : kWaveForceKinds)
        expect_same(r[0], r[1], kind, 1e-5, r == b ? "barge" : "vessel");
    }
  }
}

}  // namespace
}  // namespace vork
