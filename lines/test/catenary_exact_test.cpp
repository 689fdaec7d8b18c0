// Catenary line states against the exact elastic catenary: a table of lines from slack with a
// long grounded length through suspended to near taut, with and without sea-floor friction, and
// two-segment lines with a clump weight or a buoy at the joint. The reference below is written
// from the closed form of the elastic catenary with sea-floor contact, in double precision and
// solved by bisection, so that it shares nothing with the shooting solver. CONFLI must meet it
// to 1e-4 of the tension and 1 mm of the grounded length, whatever the number of elements and
// the start tension.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/system_records.h"
#include "lines/line_configuration.h"
#include "lines/test/line_fixture.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::BuoySpec;
using testing::LineSpec;
using testing::SegmentSpec;

// ---------------------------------------------------------------------------------------------
// The exact line. Segments from the anchor (length L, submerged weight w per unstretched length,
// stiffness EA), a point force P (up positive) at the first node of a segment, anchor at (0, 0)
// on a flat floor when the line has bottom contact, fairlead at (X, Z). On the floor the tension
// falls from H at the touch-down point towards the anchor by mu w per length, never below 0.
// ---------------------------------------------------------------------------------------------
struct ExactSegment {
  double length, w, ea, point;  // point force at the segment's first node [F], up positive
};
struct ExactLine {
  std::vector<ExactSegment> seg;
  bool bottom = false;
  double mu = 0;
  double total() const {
    double s = 0;
    for (const ExactSegment& g : seg) s += g.length;
    return s;
  }
};
struct ExactState {
  double x = 0, z = 0, top = 0, anchor = 0;
  double grounded = 0;            // stretched length on the floor [L]
  double grounded_unstretched = 0;
};

// The suspended line from unstretched position s0 (from the anchor) with vertical force v0 and
// horizontal force h, up to the fairlead: closed-form elastic catenary per segment piece.
void suspended_spans(const ExactLine& l, double h, double s0, double v0, ExactState& st) {
  double v = v0, pos = 0, x = 0, z = 0;
  for (size_t i = 0; i < l.seg.size(); ++i) {
    const ExactSegment& g = l.seg[i];
    const double a = std::max(s0, pos), b = pos + g.length;
    if (i > 0 && pos >= s0) v -= g.point;  // a lift takes its part of the weight above it
    pos = b;
    if (b <= a) continue;
    const double ds = b - a, vb = v + g.w * ds;
    x += h * ds / g.ea + h / g.w * (std::asinh(vb / h) - std::asinh(v / h));
    z += (v * ds + 0.5 * g.w * ds * ds) / g.ea + (std::hypot(h, vb) - std::hypot(h, v)) / g.w;
    v = vb;
  }
  st.x += x;
  st.z += z;
  st.top = std::hypot(h, v);
}

// The grounded part of unstretched length lg below the touch-down point with tension h there.
void grounded_spans(const ExactLine& l, double h, double lg, ExactState& st) {
  double t = h, stretched = 0;
  // Walk from the touch-down point towards the anchor through the segments it covers.
  double pos = 0;
  std::vector<std::pair<double, const ExactSegment*>> pieces;
  for (const ExactSegment& g : l.seg) {
    const double a = pos, b = std::min(pos + g.length, lg);
    if (b > a) pieces.emplace_back(b - a, &g);
    pos += g.length;
  }
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    const double len = it->first, f = l.mu * it->second->w, ea = it->second->ea;
    double run = len;
    if (f > 0 && t - f * len < 0) run = t / f;
    const double t_end = f > 0 ? std::max(0.0, t - f * len) : t;
    stretched += len + 0.5 * (t + (t - f * run)) * run / ea;
    t = t_end;
  }
  st.x += stretched;
  st.grounded = stretched;
  st.grounded_unstretched = lg;
  st.anchor = t;
}

template <class F>
double bisect(double lo, double hi, F f) {  // f increasing, root in [lo, hi]
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (f(mid) < 0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// The line with horizontal force h whose fairlead lies at height zf above the anchor.
ExactState at_horizontal_force(const ExactLine& l, double h, double zf) {
  double weight = 0;
  for (const ExactSegment& g : l.seg) weight += g.w * g.length + std::fabs(g.point);
  const auto suspended_z = [&](double va) {
    ExactState s;
    suspended_spans(l, h, 0, va, s);
    return s.z - zf;
  };
  const double va = bisect(-10 * (weight + h), 10 * (weight + h), suspended_z);
  ExactState st;
  if (!l.bottom || va >= 0) {
    suspended_spans(l, h, 0, va, st);
    st.anchor = std::hypot(h, va);
    return st;
  }
  const auto grounded_z = [&](double lg) {  // z falls as more of the line lies on the floor
    ExactState s;
    suspended_spans(l, h, lg, 0, s);
    return zf - s.z;
  };
  const double lg = bisect(0, l.total(), grounded_z);
  suspended_spans(l, h, lg, 0, st);
  grounded_spans(l, h, lg, st);
  return st;
}

ExactState exact_for_distance(const ExactLine& l, double x, double zf) {
  const double h = bisect(1e-9, 1e8, [&](double hh) { return at_horizontal_force(l, hh, zf).x - x; });
  return at_horizontal_force(l, h, zf);
}
ExactState exact_for_tension(const ExactLine& l, double t, double zf) {
  const double h =
      bisect(1e-9, t, [&](double hh) { return at_horizontal_force(l, hh, zf).top - t; });
  return at_horizontal_force(l, h, zf);
}

// ---------------------------------------------------------------------------------------------
// The lines of the table.
// ---------------------------------------------------------------------------------------------
struct Case {
  const char* name;
  std::vector<SegmentSpec> segments;
  float clump = 0;  // FBUOY at the first node of segment 2 (negative: a clump weight)
  int32_t bottom = 0;
  float mu = 0;
  float zanchor = -150, zfair = -5;
  float x = 0;      // horizontal distance anchor to fairlead; 0: placed near taut below
};

ExactLine exact_of(const Case& c) {
  ExactLine l;
  for (size_t i = 0; i < c.segments.size(); ++i) {
    const SegmentSpec& g = c.segments[i];
    l.seg.push_back({g.length, g.weight, g.ea, i == 1 ? double(c.clump) : 0.0});
  }
  l.bottom = c.bottom != 0;
  l.mu = c.mu;
  return l;
}

// The line of a case as a positioning element, with nel elements in every segment.
struct ConfiguredLine {
  testing::LineRecords rec;
  int32_t nnel = 0;
  std::vector<int32_t> segtab, linseg, crsptr, buoynp;
  std::vector<float> crstab, eatab, slgth, buoytb, cor, ten, ang;
  int32_t nbtdim = 6;  // two points, their two values and the two drag factors

  static LineSpec spec_of(const Case& c, int32_t nel) {
    LineSpec s;
    s.segments = c.segments;
    for (SegmentSpec& g : s.segments) g.elements = nel;
    s.bottom = c.bottom;
    s.zglb = c.zanchor;
    if (c.clump != 0) {
      s.segments[1].buoy = 1;
      s.buoys.push_back(BuoySpec{{0.0f, -1000.0f}, {c.clump, c.clump}});
    }
    return s;
  }
  ConfiguredLine(const Case& c, int32_t nel) : rec(spec_of(c, nel)) {
    const CatenaryLineRecord<int32_t> v = rec.view();
    for (int32_t s = 1; s <= rec.lay.nseg; ++s) v.segment_value(kSegmentFriction, s) = c.mu;
    const size_t nseg = c.segments.size();
    nnel = nel * int32_t(nseg);
    segtab.assign(5 * nseg, 0);
    linseg.assign(nseg, 0);
    crsptr.assign(2 * nseg, 0);
    crstab.assign(4 * nseg, 0);
    eatab.assign(nseg, 0);
    slgth.assign(nseg, 0);
    buoynp.assign(2, 0);
    buoytb.assign(nbtdim + 2, 0);
    cor.assign(3 * (nnel + 1), 0);
    ten.assign(nnel + 1, 0);
    ang.assign(nnel + 1, 0);
  }
  struct Result {
    float x, t, fh, suspended, beyond, tanchor, a;
    int32_t itdel, ierr;
  };
  // start 1: from the tension t and the top direction a of a neighbouring solution.
  Result confli(int32_t mode, float zanchor, float zfair, float x, float t, int32_t start = 0,
                float a = 0) {
    Result r{x, t, 0, 0, 0, 0, a, 0, 0};
    CONFLI(mode, zanchor, zfair, rec.lay.nseg, 0, rec.k.data(), rec.r.data(),
           int32_t(rec.lay.k0()), rec.lay.nb, nbtdim, buoytb.data(), buoynp.data(), 0, nullptr,
           nullptr, 1025.0f, segtab.data(), crstab.data(), int32_t(eatab.size()), eatab.data(),
           slgth.data(), linseg.data(), crsptr.data(), cor.data(), ten.data(), ang.data(), r.x,
           r.t, r.fh, r.suspended, r.beyond, r.tanchor, start, r.a, r.itdel, 6, r.ierr);
    return r;
  }
};

const SegmentSpec kChain{800, 1.0f, 8.0e5f, 40, 0};
const SegmentSpec kLightLine{750, 0.003f, 1.0e6f, 40, 0};

std::vector<Case> cases() {
  return {
      {"slack chain on a smooth floor", {kChain}, 0, 1, 0.0f, -150, -5, 680},
      {"slack chain on a rough floor", {kChain}, 0, 1, 1.0f, -150, -5, 680},
      {"chain just lifting off the floor", {kChain}, 0, 1, 0.8f, -150, -5, 760},
      {"suspended chain without floor", {kChain}, 0, 0, 0.0f, -150, -5, 770},
      {"near-taut light line", {kLightLine}, 0, 0, 0.0f, -150, -10, 0},
      {"near-taut light line over a rough floor", {kLightLine}, 0, 1, 0.6f, -150, -10, 0},
      {"chain and wire with a clump weight", {{300, 1.0f, 8.0e5f, 40, 0}, {500, 0.1f, 3.0e5f, 40, 0}},
       -30.0f, 1, 0.6f, -150, -5, 785},
      {"two wires with a buoy at the joint", {{400, 0.2f, 3.0e5f, 40, 0}, {400, 0.2f, 3.0e5f, 40, 0}},
       40.0f, 0, 0.0f, -150, -5, 740},
  };
}

// The near-taut distance: the chord 0.005 % short of the stretched length at a top tension of
// 100, which puts the span well within 0.1 % of the stretched length.
float near_taut_distance(const Case& c) {
  const double zf = double(c.zfair) - c.zanchor;
  const double stretched = kLightLine.length * (1 + 100.0 / kLightLine.ea);
  const double chord = stretched * (1 - 5e-5);
  return static_cast<float>(std::sqrt(chord * chord - zf * zf));
}

TEST(CatenaryExact, LineStatesMeetTheExactCatenaryWhateverElementsAndStartTension) {
  testing::ScopedRuntime rt_scope;
  for (Case c : cases()) {
    SCOPED_TRACE(c.name);
    if (c.x == 0) c.x = near_taut_distance(c);
    const double zf = double(c.zfair) - c.zanchor;
    const ExactLine exact = exact_of(c);
    const ExactState ref = exact_for_distance(exact, c.x, zf);
    ASSERT_NEAR(ref.x, c.x, 1e-9 * c.x);
    ASSERT_NEAR(ref.z, zf, 1e-9 * c.x);
    double weight = 0;
    for (const SegmentSpec& g : c.segments) weight += g.weight * g.length;
    if (c.x == near_taut_distance(c)) {
      const double chord = std::hypot(double(c.x), zf);
      ASSERT_GT(chord, 0.999 * kLightLine.length * (1 + ref.top / kLightLine.ea));
    }
    // The table holds what it claims: grounded lines lie on the floor, suspended ones do not.
    if (std::string(c.name).find("slack") != std::string::npos) {
      ASSERT_GT(ref.grounded, 100);
    }
    // A clump weight or buoy hangs in the suspended part, and the line below a clump weight
    // still rises from the floor towards it.
    if (c.clump != 0) {
      ASSERT_LT(ref.grounded_unstretched,
                c.segments[0].length + std::min(0.0f, c.clump) / c.segments[0].weight);
    }
    for (int32_t nel : {10, 60, 200}) {
      for (double start : {1.0, 10.0, 100.0}) {
        SCOPED_TRACE("NEL " + std::to_string(nel) + ", start tension " + std::to_string(start));
        ConfiguredLine line(c, nel);
        const auto r = line.confli(kGivenDistance, c.zanchor, c.zfair, c.x,
                                   static_cast<float>(start * weight));
        ASSERT_EQ(r.ierr, 0) << rt().captured();
        EXPECT_NEAR(r.t, ref.top, 1e-4 * ref.top);
        EXPECT_NEAR(r.tanchor, ref.anchor, 1e-4 * ref.top);
        EXPECT_NEAR(r.beyond, ref.grounded, 1e-3);
      }
      // From a neighbouring solution, as a table sweep starts its points: its own tension
      // (the few-shot secant) and one far from it (the bracketing iteration takes over).
      ConfiguredLine line(c, nel);
      const auto n = line.confli(kGivenDistance, c.zanchor, c.zfair, c.x * 0.997f,
                                 static_cast<float>(10 * weight));
      ASSERT_EQ(n.ierr, 0) << rt().captured();
      for (float t0 : {n.t, static_cast<float>(100 * weight)}) {
        SCOPED_TRACE("NEL " + std::to_string(nel) + ", from the neighbour at tension " +
                     std::to_string(t0));
        const auto r = line.confli(kGivenDistance, c.zanchor, c.zfair, c.x, t0, 1, n.a);
        ASSERT_EQ(r.ierr, 0) << rt().captured();
        EXPECT_NEAR(r.t, ref.top, 1e-4 * ref.top);
        EXPECT_NEAR(r.tanchor, ref.anchor, 1e-4 * ref.top);
        EXPECT_NEAR(r.beyond, ref.grounded, 1e-3);
      }
    }
    // For a given top tension the distance: within what 1e-4 of the tension moves the fairlead
    // (the line's stiffness from the reference), plus the rounding of the stored distance.
    const float t = static_cast<float>(ref.top);
    const ExactState at_t = exact_for_tension(exact, t, zf);
    const double k = (exact_for_distance(exact, c.x + 0.01, zf).top -
                      exact_for_distance(exact, c.x - 0.01, zf).top) / 0.02;
    ConfiguredLine line(c, 60);
    const auto r = line.confli(kGivenTopTension, c.zanchor, c.zfair, 0, t);
    ASSERT_EQ(r.ierr, 0) << rt().captured();
    EXPECT_NEAR(r.x, at_t.x, 1e-4 * t / k + 1e-7 * c.x);
    EXPECT_NEAR(r.beyond, at_t.grounded, 1e-3);
  }
}

}  // namespace
}  // namespace vork
