// The lumped-mass line against closed forms and conservation laws: a chain at rest stays at
// rest, a taut string's transverse frequencies n / (2 L) sqrt(T / m), a hanging line's axial
// frequency with its clump, the energy without drag and damping, the drag of a line in a
// current against Morison's formula and a falling line's terminal velocity, a fairlead moved
// harmonically (slow motion gives the static line's tension, a snap runs through slack), and
// the data a line's dynamics need; a buoy whose net buoyancy is a table of its height against
// the weights it balances and the work its table stores; seabed friction against Coulomb's law
// (a sliding line's stopping distance along and across it, a dragged line's tensions); a line
// settled in a current of its elements rests there, carrying their drag.
#include "lines/dynamic_line.h"
#include "lines/test/dynamic_line_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vork {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The barge's chain: 76 mm, EA 4.96e5 kN, 0.1152 t/m in air, 0.983 kN/m in water, in 150 m of
// water, anchor 796 m from the fairlead, fairlead 4 m below the surface.
DynamicLineSegment chain(int32_t elements) {
  DynamicLineSegment s;
  s.length = 850.0;
  s.elements = elements;
  s.diameter = 0.076;
  s.mass = 1.13 / 9.81;
  s.weight = 1.13 * 0.87;
  s.ea = 0.52 * 0.25 * kPi * 0.076 * 0.076 * 2.1e8;
  s.axial_damping = 0.5;
  s.cdn = 2.4;
  s.cdt = 1.15;
  s.can = 1.0;
  s.cat = 0.0;
  return s;
}

struct Moored {
  DynamicLine line;
  double anchor[3] = {-796.0, 0.0, -150.0};
  double fair[3] = {0.0, 0.0, -4.0};
  explicit Moored(int32_t elements = 20, double damping = 0.5) {
    DynamicLineEnvironment env;
    env.seabed_level = -150.0;
    DynamicLineSegment s = chain(elements);
    s.axial_damping = damping;
    std::string message;
    EXPECT_TRUE(line.build({s}, {}, env, anchor, fair, {}, message)) << message;
    EXPECT_TRUE(line.settle());
  }
};

// The distance of the nodes from where they started [L].
double largest_shift(const DynamicLine& l, const std::vector<double>& start) {
  double worst = 0;
  for (int32_t i = 0; i < l.nodes(); ++i)
    for (int32_t j = 0; j < 3; ++j)
      worst = std::max(worst, std::fabs(l.position(i)[j] - start[3 * i + j]));
  return worst;
}

TEST(DynamicLine, AChainAtRestStaysWhereItsStaticShapeLeftIt) {
  Moored m;
  const DynamicLine& l = m.line;
  std::vector<double> start;
  for (int32_t i = 0; i < l.nodes(); ++i) start.insert(start.end(), l.position(i), l.position(i) + 3);
  const double t0 = l.fairlead_tension();
  // Some of the chain rests on the seabed, the rest hangs: a catenary with a touch-down point.
  EXPECT_GT(l.grounded_length(), 50.0);
  EXPECT_LT(l.grounded_length(), 800.0);
  // The fairlead tension is the suspended chain's: H + w z at the fairlead, z = 146 m above the
  // touch-down (the elastic catenary; the lumped chain is within a per cent).
  const double h = l.tension(0), w = 1.13 * 0.87;
  EXPECT_NEAR(t0, h + w * 146.0, 0.01 * t0);
  const double zero[3] = {0, 0, 0};
  double worst_t = 0;
  for (int32_t s = 0; s < 6000; ++s) {  // 600 s in steps of 0.1 s
    m.line.step(0.1, m.fair, zero);
    worst_t = std::max(worst_t, std::fabs(l.fairlead_tension() - t0));
  }
  EXPECT_LT(worst_t, 1.0e-3 * t0);
  EXPECT_LT(largest_shift(l, start), 0.01);
}

// A coarse chain (20 elements of 42.5 m) lying mostly on its seabed (the anchor 700 m out and
// more), where Newton's steps from the
// catenary start stall as elements touch down and lift off: the line still settles (by its
// damped relaxation and Newton after it), to the closed form of a chain on the seabed: the
// fairlead tension H + w z, H the tension of the grounded part.
TEST(DynamicLine, ACoarseChainMostlyOnItsSeabedSettles) {
  for (double x : {700.0, 720.0, 740.0, 760.0, 780.0, 796.0}) {
    SCOPED_TRACE(x);
    DynamicLine line;
    DynamicLineEnvironment env;
    env.seabed_level = -150.0;
    DynamicLineSegment s = chain(20);
    s.axial_damping = 0.2;
    const double anchor[3] = {-x, 0.0, -150.0}, fair[3] = {0.0, 0.0, -4.0};
    std::string message;
    ASSERT_TRUE(line.build({s}, {}, env, anchor, fair, {}, message)) << message;
    ASSERT_TRUE(line.settle());
    line.evaluate_forces();
    double worst = 0;
    for (int32_t i = 1; i < line.elements(); ++i)
      for (int32_t j = 0; j < 3; ++j) worst = std::max(worst, std::fabs(line.node_force(i)[j]));
    EXPECT_LT(worst, 1.0e-6 * 850.0 * s.weight);
    EXPECT_GT(line.grounded_length(), 400.0);
    EXPECT_NEAR(line.fairlead_tension(), line.tension(0) + s.weight * 146.0,
                0.02 * line.fairlead_tension());
  }
}

// A chain longer than the path from its anchor down the seabed and up to its fairlead needs
// (850 m, 146 m of it hanging, the anchor 500 m out, or below the fairlead) settles slack: its
// horizontal tension nil, it hangs straight down from the fairlead under its own weight and the
// rest lies on the seabed in a bight. The closed form of the chain as its horizontal tension
// goes to nothing: the fairlead tension is w times the height of the fairlead above the seabed
// and the grounded length the rest; the lumped chain's touch-down lies between two nodes, so
// the tension is met to half an element's weight and the grounded length (counted by the nodes
// in contact, the anchor's at the seabed's level not among them) to an element.
TEST(DynamicLine, ASlackChainHangsWithItsWeightAloneAndLaysTheRestInABight) {
  struct Case {
    double x;  // anchor to fairlead, horizontal [L]
    int32_t elements;
  } cases[] = {{500.0, 40}, {500.0, 170}, {690.0, 40}, {0.0, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " m, " << c.elements << " elements");
    DynamicLine line;
    DynamicLineEnvironment env;
    env.seabed_level = -150.0;
    const DynamicLineSegment s = chain(c.elements);
    const double anchor[3] = {-c.x, 20.0, -150.0}, fair[3] = {0.0, 20.0, -4.0};
    std::string message;
    ASSERT_TRUE(line.build({s}, {}, env, anchor, fair, {}, message)) << message;
    ASSERT_TRUE(line.settle());
    const double w = s.weight, l0 = s.length / c.elements, z = 146.0;
    // At rest: no node off its place carries a force.
    double worst = 0;
    for (int32_t i = 1; i < line.elements(); ++i)
      for (int32_t j = 0; j < 3; ++j) worst = std::max(worst, std::fabs(line.node_force(i)[j]));
    EXPECT_LT(worst, 1.0e-6 * s.length * w);
    // The closed form of the slack chain.
    double f[3];
    line.fairlead_force(fair, f);
    EXPECT_LT(std::hypot(f[0], f[1]), 1.0e-6 * w * z);
    EXPECT_NEAR(line.fairlead_tension(), w * z, 0.5 * w * l0 + 1.0e-3 * w * z);
    EXPECT_NEAR(line.grounded_length(), s.length - z, l0 + 1.0);
    EXPECT_LT(line.anchor_tension(), 1.0e-6 * w * z);
    // Every node lies between the seabed (less what its contact spring sinks it) and the
    // fairlead.
    for (int32_t i = 0; i < line.nodes(); ++i) {
      EXPECT_GT(line.position(i)[2], -150.0 - 0.05 * s.diameter) << i;
      EXPECT_LE(line.position(i)[2], -4.0 + 1.0e-9) << i;
    }
    // Left there, it stays: 100 s of its dynamics move its fairlead tension by a per mille.
    const double t0 = line.fairlead_tension(), zero[3] = {0, 0, 0};
    double drift = 0;
    for (int32_t k = 0; k < 200; ++k) {
      line.step(0.5, fair, zero);
      drift = std::max(drift, std::fabs(line.fairlead_tension() - t0));
    }
    EXPECT_LT(drift, 1.0e-3 * t0 + 0.01 * w * l0);
  }
}

// A horizontal line between two fixed points, no weight, no drag: transverse modes.
struct String {
  DynamicLine line;
  double length = 100.0, tension = 500.0, mass = 0.2, dia = 0.1;
  double added = 0.25 * kPi * 0.1 * 0.1 * 1.025;  // the displaced water, normal to the line
  int32_t elements;
  // n elements, the normal added-mass coefficient can on the diameter d.
  explicit String(int32_t n, double can = 1.0, double d = 0.1) : dia(d), elements(n) {
    added = can * 0.25 * kPi * d * d * 1.025;
    DynamicLineSegment s;
    s.ea = 1.0e5;
    s.length = length / (1.0 + tension / s.ea);
    s.elements = n;
    s.diameter = dia;
    s.mass = mass;
    s.weight = 0.0;
    s.can = can;
    const double a[3] = {0, 0, 0}, b[3] = {length, 0, 0};
    std::string message;
    EXPECT_TRUE(line.build({s}, {}, DynamicLineEnvironment{}, a, b, {}, message)) << message;
  }
  // The frequency [Hz] of mode n from the zero crossings of its modal coordinate.
  double frequency(int32_t mode) {
    for (int32_t i = 1; i < elements; ++i)
      line.position(i)[1] = 0.01 * std::sin(mode * kPi * i / elements);
    const double b[3] = {length, 0, 0}, zero[3] = {0, 0, 0};
    const double dt = line.stable_substep();
    auto coordinate = [&] {
      double c = 0;
      for (int32_t i = 1; i < elements; ++i)
        c += line.position(i)[1] * std::sin(mode * kPi * i / elements);
      return c;
    };
    double last = coordinate(), t = 0, first = -1, crossing = -1;
    int32_t crossings = 0;
    while (crossings < 21) {
      line.step(dt, b, zero);
      t += dt;
      const double c = coordinate();
      if ((c < 0) != (last < 0)) {
        crossing = t - dt * c / (c - last);
        if (first < 0) first = crossing;
        ++crossings;
      }
      last = c;
    }
    return 0.5 * (crossings - 1) / (crossing - first);
  }
};

TEST(DynamicLine, ATautStringRingsAtItsTransverseFrequencies) {
  // f_n = n / (2 L) sqrt(T / m), m with the added mass; the lumped string converges to it from
  // below as sin(n pi / 2N) / (n pi / 2N).
  double error_coarse = 0, error_fine = 0;
  for (int32_t n : {1, 2, 3}) {
    SCOPED_TRACE(n);
    String coarse(10), fine(40);
    // The mass is given per unstretched length: per stretched length it is l0 / L of it.
    const double per_length = (0.2 + coarse.added) / (1.0 + 500.0 / 1.0e5);
    const double exact = n / (2.0 * 100.0) * std::sqrt(500.0 / per_length);
    const double fc = coarse.frequency(n), ff = fine.frequency(n);
    EXPECT_NEAR(ff, exact, 0.01 * exact);
    EXPECT_LT(ff - exact, 0.0);  // the lumped string is softer
    error_coarse = std::max(error_coarse, std::fabs(fc / exact - 1));
    error_fine = std::max(error_fine, std::fabs(ff / exact - 1));
  }
  // Four times the elements, a sixteenth of the error (second order), within rounding.
  EXPECT_LT(error_fine, error_coarse / 10);
}

TEST(DynamicLine, TheNormalAddedMassSetLowersTheTautStringsFrequencyAsItsMass) {
  // f ~ 1 / sqrt(m + Can rho pi D^2 / 4), the lumped string's own error the same at every Can:
  // a 0.5 m string whose displaced water is about its mass, at Can 0, 1 and 4.
  String bare(20, 0.0, 0.5);
  const double f0 = bare.frequency(1);
  for (double can : {1.0, 4.0}) {
    SCOPED_TRACE(can);
    String s(20, can, 0.5);
    const double expected = f0 * std::sqrt(s.mass / (s.mass + s.added));
    EXPECT_NEAR(s.frequency(1), expected, 0.003 * expected);
  }
}

// A single taut element along x, its anchor held and its far node free with half the
// element's mass, pulled by a constant load to a strain of 1 % and let go from 2 %: the damped
// oscillator of one element's axial mode, damping ratio zeta of critical.
struct AxialElement {
  DynamicLine line;
  double l0 = 10.0, ea = 1.0e4;
  AxialElement(double zeta, double cat) {
    DynamicLineSegment s;
    s.length = l0;
    s.elements = 1;
    s.diameter = 0.5;
    s.mass = 1.0;
    s.weight = 0.0;
    s.ea = ea;
    s.axial_damping = zeta;
    s.can = 0.0;
    s.cat = cat;
    const double a[3] = {0, 0, 0}, b[3] = {1.02 * l0, 0, 0};
    std::string message;
    EXPECT_TRUE(line.build({s}, {}, DynamicLineEnvironment{}, a, b, {}, message, true, false))
        << message;
    line.set_node_loads({0, 0, 0, 0.01 * ea, 0, 0});
  }
  // The stretch beyond the load's [L] at each sub-step of h until `until` [T].
  std::vector<double> decay(double h, double until) {
    std::vector<double> x;
    for (double t = 0; t < until; t += h) {
      line.substep(h);
      x.push_back(line.position(1)[0] - 1.01 * l0);
    }
    return x;
  }
};

// The damping ratio of a free decay from its first two peaks (log decrement).
double decay_ratio(const std::vector<double>& x) {
  std::vector<double> peaks;
  for (size_t i = 1; i + 1 < x.size() && peaks.size() < 2; ++i)
    if (x[i] > x[i - 1] && x[i] >= x[i + 1]) peaks.push_back(x[i]);
  if (peaks.size() < 2) return -1;
  const double delta = std::log(peaks[0] / peaks[1]);
  return delta / std::sqrt(4 * kPi * kPi + delta * delta);
}

TEST(DynamicLine, ATautElementsAxialFreeDecayHasTheDampingRatioSet) {
  // Mass 5 (half the element's, with the tangential added mass Cat rho A l0 / 2 where set) on
  // EA / l0 = 1000: the ratio of the decay is the one set, in the line's sub-steps refined so
  // that the explicit damper's own error (a few per cent at the stability limit) is gone.
  for (double cat : {0.0, 2.0})
    for (double zeta : {0.02, 0.2, 0.5}) {
      SCOPED_TRACE(std::to_string(cat) + " " + std::to_string(zeta));
      AxialElement e(zeta, cat);
      const double mass = 0.5 * (1.0 + cat * 1.025 * 0.25 * kPi * 0.25) * e.l0;
      const double period = 2 * kPi / std::sqrt(e.ea / e.l0 / mass);
      const double h = e.line.stable_substep() / 50;
      EXPECT_LT(h, period / 200);
      const double z = decay_ratio(e.decay(h, 3 * period));
      EXPECT_NEAR(z, zeta, 0.02 * zeta);
    }
}

TEST(DynamicLine, ASlackElementsDamperPushesNothing) {
  // Shortened (slack) and closing, or barely taut and closing fast: no tension, never a push.
  struct Case {
    double strain, closing;  // [-], [L/T]
  } cases[] = {{-0.01, 5.0}, {-0.01, -5.0}, {0.001, 50.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strain);
    AxialElement e(1.0, 0.0);
    e.line.position(1)[0] = e.l0 * (1 + c.strain);
    e.line.velocity(1)[0] = -c.closing;
    e.line.evaluate_forces();
    EXPECT_EQ(e.line.tension(0), 0.0);
  }
  // Taut and opening: the damper adds to the spring.
  AxialElement e(1.0, 0.0);
  e.line.position(1)[0] = 1.01 * e.l0;
  e.line.velocity(1)[0] = 1.0;
  e.line.evaluate_forces();
  EXPECT_NEAR(e.line.tension(0), 0.01 * e.ea + std::sqrt(2 * e.ea * 1.0), 1e-9 * e.ea);
}

TEST(DynamicLine, AHangingLineWithAClumpBouncesAtItsAxialFrequency) {
  // A vertical line of length L, mass m per length, hanging from a fixed top with a clump M at
  // its free lower end: omega L / c tan(omega L / c) = m L / M, c = sqrt(EA / m).
  DynamicLineSegment s = uniform_segment(100.0, 50, 0.05, 0.1, 0.8, 2.0e4);
  s.can = 1.0;
  const double clump = 5.0, line_mass = s.mass * s.length;
  const DynamicLinePoint p{0, clump, -clump * 9.81 * 0.87};
  const double bottom[3] = {0, 0, -100}, top[3] = {0, 0, 0};
  DynamicLine l;
  std::string message;
  ASSERT_TRUE(l.build({s}, {p}, DynamicLineEnvironment{}, bottom, top, {}, message, false, true))
      << message;
  ASSERT_TRUE(l.settle());
  double lo = 1e-6, hi = kPi / 2 - 1e-9;
  for (int32_t it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi);
    (mid * std::tan(mid) < line_mass / clump ? lo : hi) = mid;
  }
  const double c = std::sqrt(s.ea / s.mass), exact = lo * c / s.length / (2 * kPi);
  // The rough estimate with a third of the line's mass is close to it.
  EXPECT_NEAR(exact, std::sqrt(s.ea / (s.length * (clump + line_mass / 3))) / (2 * kPi), 0.02 * exact);
  // Pulled down as an extra load on the clump would pull it: each node by its distance from the
  // top, 5 cm at the clump (mostly the first mode).
  const double z0 = l.position(0)[2];
  for (int32_t i = 0; i < l.nodes() - 1; ++i)
    l.position(i)[2] -= 0.05 * (l.nodes() - 1 - i) / (l.nodes() - 1.0);
  const double zero[3] = {0, 0, 0};
  const double dt = l.stable_substep();
  double last = l.position(0)[2] - z0, t = 0, first = -1, crossing = -1;
  int32_t crossings = 0;
  while (crossings < 11) {
    l.step(dt, top, zero);
    t += dt;
    const double u = l.position(0)[2] - z0;
    if ((u < 0) != (last < 0)) {
      crossing = t - dt * u / (u - last);
      if (first < 0) first = crossing;
      ++crossings;
    }
    last = u;
  }
  EXPECT_NEAR(0.5 * (crossings - 1) / (crossing - first), exact, 0.01 * exact);
}

TEST(DynamicLine, WithoutDragAndDampingTheEnergyIsKeptToTheIntegratorsOrder) {
  // The chain released from its start shape, the catenary in closed form, with a node lifted
  // (not the lumped line's equilibrium) and its ends fixed: kinetic, elastic and gravity energy
  // summed. Its elements start slack (the catenary's chords are shorter than its arcs) and snap
  // taut: what the line loses is what its snapping elements' damper takes, and what it gains
  // over its start stays within a bound proportional to the step (symplectic Euler). Undamped
  // at the snaps, the explicit step gave the ringing of each snap more than it took until the
  // line ran away (to 3E+11 here at the stable sub-step).
  struct Drift {
    double gain, loss;
  };
  auto drift = [](double fraction) {
    DynamicLineEnvironment env;
    DynamicLineSegment s = chain(20);
    s.axial_damping = 0;
    s.cdn = s.cdt = 0;
    s.can = s.cat = 1.0;  // a mass that does not turn with the line
    const double anchor[3] = {-796.0, 0.0, -150.0}, fair[3] = {0.0, 0.0, -4.0}, zero[3] = {};
    DynamicLine l;
    std::string message;
    EXPECT_TRUE(l.build({s}, {}, env, anchor, fair, {}, message)) << message;
    l.position(10)[2] += 2.0;
    const double h = fraction * l.stable_substep();
    const double e0 = l.energy();
    double gain = 0, least = e0, swing = 0;
    for (double t = 0; t < 60.0; t += h) {
      l.step(h, fair, zero);
      gain = std::max(gain, l.energy() - e0);
      least = std::min(least, l.energy());
    }
    for (int32_t i = 0; i < l.nodes(); ++i) swing = std::max(swing, std::fabs(l.velocity(i)[2]));
    EXPECT_GT(swing, 0.01);  // the line does move
    return Drift{gain, e0 - least};
  };
  const Drift coarse = drift(1.0), fine = drift(0.25);
  EXPECT_LT(fine.gain, 0.4 * coarse.gain);
  EXPECT_GT(fine.gain, 0.0);
  // The snaps' ringing taken out, about 1 % of the line's energy (its potential from the anchor's
  // level, 1.25E+05 kN m), at either step; the gain below that.
  for (const Drift& d : {coarse, fine}) {
    EXPECT_GT(d.loss, 0.0);
    EXPECT_LT(d.loss, 2.0e3);
    EXPECT_LT(d.gain, 2.0e3);
  }
}

TEST(DynamicLine, DragInACurrentIsMorisonsAndAFallingLineReachesItsTerminalVelocity) {
  // A taut horizontal line without weight across a current of 1.5: the two ends carry the
  // normal drag 0.5 rho Cdn D L U^2 once it has settled.
  DynamicLineEnvironment env;
  env.current[1] = 1.5;
  DynamicLineSegment s;
  s.ea = 1.0e6;
  s.length = 200.0 / (1.0 + 2000.0 / s.ea);
  s.elements = 20;
  s.diameter = 0.1;
  s.mass = 0.05;
  s.weight = 0.0;
  s.cdn = 1.2;
  s.cdt = 0.3;
  s.axial_damping = 0.5;
  const double a[3] = {0, 0, 0}, b[3] = {200, 0, 0}, zero[3] = {};
  DynamicLine l;
  std::string message;
  ASSERT_TRUE(l.build({s}, {}, env, a, b, {}, message)) << message;
  for (double t = 0; t < 120.0; t += 0.05) l.step(0.05, b, zero);
  l.evaluate_forces();
  const double morison = 0.5 * env.density * s.cdn * s.diameter * 200.0 * 1.5 * 1.5;
  // The ends hold what the free nodes carry: their summed force is the drag on the line.
  double carried = 0;
  for (int32_t i = 1; i < l.nodes() - 1; ++i) carried += l.node_force(i)[1];
  carried += l.node_force(0)[1] + l.node_force(l.nodes() - 1)[1];
  double ends = 0;
  {
    double f[3];
    l.fairlead_force(b, f);
    ends += f[1];  // the line pulls its fairlead downstream
  }
  EXPECT_NEAR(carried, morison, 0.005 * morison);
  EXPECT_GT(ends, 0.3 * morison);  // the top element carries its share of it

  // A free line (both ends free) lying level falls at sqrt(2 w / (rho Cdn D)).
  DynamicLineSegment f = s;
  f.weight = 0.3;
  f.length = 50.0;
  f.elements = 10;
  const double c[3] = {0, 0, 0}, d[3] = {50, 0, 0};
  DynamicLine fall;
  ASSERT_TRUE(fall.build({f}, {}, DynamicLineEnvironment{}, c, d, {}, message, false, false))
      << message;
  for (double t = 0; t < 60.0; t += 0.01) fall.step(0.01, d, zero);
  const double terminal = std::sqrt(2 * f.weight / (1.025 * f.cdn * f.diameter));
  EXPECT_NEAR(-fall.velocity(5)[2], terminal, 0.005 * terminal);
}

// The barge's chain with its fairlead moved harmonically in surge and heave.
struct Harmonic {
  double amplitude_x, amplitude_z, period;
};

// Largest, smallest and the fairlead tension of the static line at the largest surge offset.
struct Swing {
  double tmax = -1e30, tmin = 1e30;
};

Swing run_harmonic(const Harmonic& h, double duration) {
  Moored m;
  Swing s;
  const double w = 2 * kPi / h.period, dt = 0.1;
  for (double t = dt; t <= duration + 1e-9; t += dt) {
    const double f[3] = {m.fair[0] + h.amplitude_x * std::sin(w * t), 0.0,
                         m.fair[2] + h.amplitude_z * std::sin(w * t)};
    const double v[3] = {h.amplitude_x * w * std::cos(w * t), 0, h.amplitude_z * w * std::cos(w * t)};
    m.line.step(dt, f, v);
    if (t < duration - h.period) continue;  // the last period
    s.tmax = std::max(s.tmax, m.line.fairlead_tension());
    s.tmin = std::min(s.tmin, m.line.fairlead_tension());
  }
  return s;
}

TEST(DynamicLine, AFairleadMovedHarmonicallyTendsToTheStaticLineWhenSlow) {
  // The static line's tension at the extremes of a 5 m surge.
  auto static_tension = [](double dx) {
    Moored m;
    DynamicLine& l = m.line;
    l.position(l.nodes() - 1)[0] += dx;
    EXPECT_TRUE(l.settle());
    return l.fairlead_tension();
  };
  const double smax = static_tension(5.0), smin = static_tension(-5.0);
  ASSERT_GT(smax, smin);
  double last_range = 0;
  for (double period : {200.0, 20.0, 10.0, 5.0}) {
    SCOPED_TRACE(period);
    const Swing s = run_harmonic({5.0, 0.0, period}, 2 * period + 20);
    const double range = s.tmax - s.tmin;
    EXPECT_GE(s.tmin, 0.0);
    if (period == 200.0) {
      EXPECT_NEAR(s.tmax, smax, 0.02 * (smax - smin));
      EXPECT_NEAR(s.tmin, smin, 0.02 * (smax - smin));
    }
    // The faster the motion, the more the line's drag and inertia add to the static range.
    EXPECT_GT(range, last_range);
    last_range = range;
  }
}

TEST(DynamicLine, ASnapThroughSlackRunsAndNeverPushes) {
  // 5 m of heave at 5 s on top of 2 m of surge: the chain goes slack on the way down and snaps
  // taut on the way up.
  Moored m;
  const double t0 = m.line.fairlead_tension();
  const Swing s = run_harmonic({2.0, 5.0, 5.0}, 60.0);
  EXPECT_GE(s.tmin, 0.0);
  EXPECT_LT(s.tmin, 0.3 * t0);
  EXPECT_GT(s.tmax, 2.0 * t0);
  EXPECT_TRUE(std::isfinite(s.tmax));
}

TEST(DynamicLine, ABuoyOfATableOfHeightHoldsItsLineWhereItsForceBalancesTheWeights) {
  // A line hanging from a fixed top with a clump weight at its free lower end and a buoy whose
  // net buoyancy grows with its depth (a table of three heights, held beyond them) at its middle:
  // at rest the top holds the line's weight and the clump's less the buoy's force at the height
  // where the buoy settled, read in the table.
  DynamicLineSegment s = uniform_segment(100.0, 40, 0.05, 0.1, 0.8, 2.0e4);
  s.cdn = s.cdt = 0;
  DynamicLinePoint clump{0, 5.0, -40.0};
  DynamicLinePoint buoy{20, 0.0, 0.0, 3.0};
  buoy.heights = {-30.0, -45.0, -60.0};
  buoy.forces = {10.0, 25.0, 55.0};
  const double bottom[3] = {0, 0, -100}, top[3] = {0, 0, 0};
  DynamicLine l;
  std::string message;
  ASSERT_TRUE(l.build({s}, {clump, buoy}, DynamicLineEnvironment{}, bottom, top, {}, message,
                      false, true))
      << message;
  ASSERT_TRUE(l.settle());
  const double z = l.position(20)[2];
  ASSERT_GT(z, -60.0);
  ASSERT_LT(z, -30.0);
  const double f = z > -45.0 ? 10.0 + (z + 30.0) / -15.0 * 15.0 : 25.0 + (z + 45.0) / -15.0 * 30.0;
  double top_force[3];
  l.fairlead_force(top, top_force);
  EXPECT_NEAR(-top_force[2], 0.8 * 100.0 + 40.0 - f, 1.0e-6 * 120.0);
  EXPECT_NEAR(l.fairlead_tension(), 0.8 * 100.0 + 40.0 - f, 1.0e-6 * 120.0);
  // The energy holds the table's work: its change with the buoy's height is the force on the
  // buoy's node, above, between and below the table's heights.
  for (double dz : {25.0, 8.0, 0.0, -6.0, -12.0, -30.0}) {
    SCOPED_TRACE(dz);
    DynamicLine moved = l;
    moved.position(20)[2] = z + dz;
    moved.evaluate_forces();
    const double force = moved.node_force(20)[2];
    moved.position(20)[2] = z + dz + 1.0e-4;
    const double up = moved.energy();
    moved.position(20)[2] = z + dz - 1.0e-4;
    const double down = moved.energy();
    EXPECT_NEAR(-(up - down) / 2.0e-4, force, 1.0e-4 * (std::fabs(force) + 1.0));
  }
  // A table whose heights do not decrease is refused.
  DynamicLinePoint bad = buoy;
  bad.heights = {-30.0, -30.0, -60.0};
  DynamicLine refused;
  EXPECT_FALSE(refused.build({s}, {bad}, DynamicLineEnvironment{}, bottom, top, {}, message));
  EXPECT_NE(message.find("a buoy or clump weight at node 20 has a buoyancy table whose heights"),
            std::string::npos)
      << message;
}

// A straight line of chain (20 elements of 5 m, no drag) lying on a seabed at z = 0 with both
// ends free (the fairlead end `dragged` by step()), its nodes sunk to their rest in the seabed,
// all moving at `velocity`.
DynamicLine sliding_chain(double friction, const double* velocity, bool dragged = false) {
  DynamicLineSegment s = chain(20);
  s.length = 100.0;
  s.friction = friction;
  s.cdn = s.cdt = 0;
  DynamicLineEnvironment env;
  env.seabed_level = 0.0;
  const double sink = -env.seabed_penetration * s.diameter;
  const double a[3] = {0, 0, sink}, b[3] = {100, 0, sink};
  std::vector<double> start;
  for (int32_t i = 0; i <= 20; ++i) start.insert(start.end(), {5.0 * i, 0.0, sink});
  DynamicLine l;
  std::string message;
  EXPECT_TRUE(l.build({s}, {}, env, a, b, start, message, false, dragged)) << message;
  for (int32_t i = 0; i <= 20; ++i)
    for (int32_t j = 0; j < 3; ++j) l.velocity(i)[j] = velocity[j];
  return l;
}

TEST(DynamicLine, SeabedFrictionStopsASlidingLineAlongAndAcrossItAsCoulombsLaw) {
  // Friction mu N on a node of submerged weight N decelerates it at mu w / (m + A) per unit
  // length, A the added mass in the direction it slides (normal: the displaced water's; along
  // the line: none): it stops after v0^2 (m + A) / (2 mu w).
  const DynamicLineSegment c = chain(1);
  const double added = 1.025 * 0.25 * kPi * c.diameter * c.diameter;
  struct Case {
    const char* what;
    double velocity[3], inertia;
  } cases[] = {{"along", {2.0, 0, 0}, c.mass}, {"across", {0, 2.0, 0}, c.mass + added}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DynamicLine l = sliding_chain(0.7, k.velocity);
    const double zero[3] = {};
    double start[3];
    for (int32_t j = 0; j < 3; ++j) start[j] = l.position(10)[j];
    for (double t = 0; t < 30.0; t += 0.1) l.step(0.1, zero, zero);
    const double dx = l.position(10)[0] - start[0], dy = l.position(10)[1] - start[1];
    const double v0 = std::hypot(k.velocity[0], k.velocity[1]);
    const double stop = v0 * v0 * k.inertia / (2 * 0.7 * c.weight);
    EXPECT_NEAR(std::hypot(dx, dy), stop, 0.01 * stop);
    EXPECT_NEAR(dx * k.velocity[1] - dy * k.velocity[0], 0.0, 1.0e-3 * v0);
    EXPECT_LT(std::hypot(l.velocity(10)[0], l.velocity(10)[1]), 1.0e-3);
  }
  // Without friction it slides on (the seabed's damping acts on the vertical only).
  const double v[3] = {0.5, 0, 0}, zero[3] = {};
  DynamicLine smooth = sliding_chain(0.0, v);
  for (double t = 0; t < 10.0; t += 0.1) smooth.step(0.1, zero, zero);
  EXPECT_NEAR(smooth.velocity(10)[0], 0.5, 1.0e-3);
}

TEST(DynamicLine, AChainDraggedAlongTheSeabedPullsTheFrictionOfItsGroundedLength) {
  // The chain on the seabed, its far end free, dragged slowly (0.2 m/s) along itself by its
  // fairlead: once it slides as a whole, each element pulls the friction of the chain behind
  // it, mu w (e + 1/2) l for element e; the fairlead's horizontal force less the anchor end's
  // tension is the friction of the grounded length between them, mu w (L - l).
  const double speed = 0.2, v[3] = {speed, 0, 0};
  DynamicLine l = sliding_chain(0.6, v, true);
  const double dt = 0.05, w = chain(1).weight, e = 5.0;
  const double start[3] = {l.position(20)[0], l.position(20)[1], l.position(20)[2]};
  double f[3] = {};
  for (double t = dt; t <= 60.0 + 1e-9; t += dt) {
    const double fair[3] = {start[0] + speed * t, start[1], start[2]};
    l.step(dt, fair, v);
    l.fairlead_force(fair, f);
  }
  for (int32_t i = 0; i < l.nodes(); ++i) EXPECT_NEAR(l.velocity(i)[0], speed, 1.0e-3 * speed) << i;
  const double grounded = l.grounded_length(), friction = 0.6 * w;
  EXPECT_NEAR(grounded, 100.0, 1.0e-9);
  for (int32_t k = 0; k < l.elements(); ++k)
    EXPECT_NEAR(l.tension(k), friction * e * (k + 0.5), 0.002 * friction * grounded) << k;
  EXPECT_NEAR(-f[0] - l.anchor_tension(), friction * (grounded - e), 0.002 * friction * grounded);
  // Friction twice as large, pull twice as large.
  DynamicLine rough = sliding_chain(1.2, v, true);
  for (double t = dt; t <= 60.0 + 1e-9; t += dt) {
    const double fair[3] = {start[0] + speed * t, start[1], start[2]};
    rough.step(dt, fair, v);
  }
  EXPECT_NEAR(rough.tension(19), 2 * l.tension(19), 0.002 * rough.tension(19));
}

TEST(DynamicLine, AnElongationCurveStretchesEachElementByItsTension) {
  // A line hanging from a fixed top with a clump at its free end, its axial force a stiffening
  // curve of its strain: element e (from the clump) carries the clump's weight and that of the
  // nodes below it, T_e = F + w l (e + 1/2), and stretches by the curve's strain at T_e (between
  // the curve's points and beyond its last one, along its last interval), so that the clump
  // hangs sum l (1 + strain(T_e)) below the top.
  DynamicLineSegment s;
  s.length = 100.0;
  s.elements = 20;
  s.diameter = 0.05;
  s.mass = 0.1;
  s.weight = 0.8;
  s.curve_strain = {0.0, 0.01, 0.02, 0.03};
  s.curve_tension = {0.0, 20.0, 60.0, 120.0};
  const DynamicLinePoint clump{0, 10.0, -70.0};
  const double bottom[3] = {0, 0, -100}, top[3] = {0, 0, 0};
  DynamicLine l;
  std::string message;
  ASSERT_TRUE(
      l.build({s}, {clump}, DynamicLineEnvironment{}, bottom, top, {}, message, false, true))
      << message;
  ASSERT_TRUE(l.settle());
  auto strain = [&](double t) {
    const std::vector<double>& e = s.curve_strain;
    const std::vector<double>& f = s.curve_tension;
    size_t j = 1;
    while (j < e.size() - 1 && t > f[j]) ++j;
    return e[j - 1] + (t - f[j - 1]) * (e[j] - e[j - 1]) / (f[j] - f[j - 1]);
  };
  double length = 0;
  for (int32_t e = 0; e < 20; ++e) {
    const double t = 70.0 + 0.8 * 5.0 * (e + 0.5);
    EXPECT_NEAR(l.tension(e), t, 1.0e-6 * t) << e;
    length += 5.0 * (1.0 + strain(t));
  }
  EXPECT_GT(l.tension(19), 120.0);  // the top element beyond the curve's last point
  EXPECT_NEAR(l.position(0)[2], -length, 1.0e-6);
  // The energy holds the curve's work: its change with the clump's height is the clump's force.
  for (double dz : {0.0, 0.5, 1.0, 2.5}) {
    SCOPED_TRACE(dz);
    DynamicLine moved = l;
    moved.position(0)[2] -= dz;
    moved.evaluate_forces();
    const double force = moved.node_force(0)[2];
    moved.position(0)[2] += 1.0e-5;
    const double up = moved.energy();
    moved.position(0)[2] -= 2.0e-5;
    const double down = moved.energy();
    EXPECT_NEAR(-(up - down) / 2.0e-5, force, 1.0e-4 * (std::fabs(force) + 1.0));
  }
  // A curve that does not start at the origin is refused.
  s.curve_tension[0] = 1.0;
  DynamicLine refused;
  EXPECT_FALSE(refused.build({s}, {}, DynamicLineEnvironment{}, bottom, top, {}, message));
  EXPECT_NE(message.find("segment 1 has an elongation curve that does not start at (0, 0)"),
            std::string::npos)
      << message;
}

TEST(DynamicLine, OnASlopingSeabedTheGroundedChainCarriesItsWeightAlongTheSlope) {
  // A chain from an anchor on a seabed that rises (or falls) at 2 degrees towards the fairlead,
  // without friction: along its grounded part the tension grows towards the fairlead by the
  // weight's component along the slope, w sin(slope) per unit length (falls where the seabed
  // falls), and its grounded nodes lie on the slope.
  for (double degrees : {2.0, -2.0}) {
    SCOPED_TRACE(degrees);
    const double slope = degrees * kPi / 180.0;
    DynamicLineEnvironment env;
    env.seabed_level = -150.0;
    env.seabed_slope = slope;
    env.seabed_origin[0] = -790.0;
    env.seabed_direction[0] = 1.0;
    DynamicLineSegment s = chain(85);
    const double anchor[3] = {-790.0, 0.0, -150.0}, fair[3] = {0.0, 0.0, -4.0};
    DynamicLine l;
    std::string message;
    ASSERT_TRUE(l.build({s}, {}, env, anchor, fair, {}, message)) << message;
    ASSERT_TRUE(l.settle());
    auto floor = [&](int32_t i) { return -150.0 + (l.position(i)[0] + 790.0) * std::tan(slope); };
    EXPECT_GT(l.grounded_length(), 300.0);
    int32_t checked = 0;
    for (int32_t e = 1; e + 2 < l.elements(); ++e) {
      if (l.position(e + 2)[2] > floor(e + 2)) break;  // past the touch-down
      const double rise = s.weight * 10.0 * std::sin(slope);
      EXPECT_NEAR(l.tension(e) - l.tension(e - 1), rise, 0.01 * std::fabs(rise)) << e;
      EXPECT_NEAR(l.position(e)[2], floor(e), 0.01) << e;
      ++checked;
    }
    EXPECT_GT(checked, 20);
  }
}

TEST(DynamicLine, ALineWithoutTheDataItsDynamicsNeedIsRefused) {
  struct Case {
    const char* what;
    void (*spoil)(DynamicLineSegment&);
    const char* message;
  };
  const Case cases[] = {
      {"diameter", [](DynamicLineSegment& s) { s.diameter = 0; },
       "segment 1 has no diameter (its drag and added mass need one)"},
      {"mass", [](DynamicLineSegment& s) { s.mass = 0; }, "segment 1 has no mass per unit length"},
      {"EA", [](DynamicLineSegment& s) { s.ea = -1; }, "segment 1 has no axial stiffness EA"},
      {"elements", [](DynamicLineSegment& s) { s.elements = 100000; },
       "its stable sub-step would be"},
      {"damping below 0", [](DynamicLineSegment& s) { s.axial_damping = -0.01; },
       "segment 1 has a weight, damping, drag, added-mass or friction coefficient out of range"},
      {"damping above 10", [](DynamicLineSegment& s) { s.axial_damping = 10.01; },
       "segment 1 has a weight, damping, drag, added-mass or friction coefficient out of range"},
      {"normal added mass", [](DynamicLineSegment& s) { s.can = -0.1; },
       "segment 1 has a weight, damping, drag, added-mass or friction coefficient out of range"},
      {"tangential added mass", [](DynamicLineSegment& s) { s.cat = -0.1; },
       "segment 1 has a weight, damping, drag, added-mass or friction coefficient out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DynamicLineSegment s = chain(20);
    c.spoil(s);
    const double a[3] = {-796.0, 0.0, -150.0}, f[3] = {0.0, 0.0, -4.0};
    DynamicLine l;
    std::string message;
    EXPECT_FALSE(l.build({s}, {}, DynamicLineEnvironment{}, a, f, {}, message));
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// The barge's chain settled in a current that varies along the line: the settled shape is the
// line's rest in that current (a line run from it stays there), the current's drag at rest is
// what the free nodes carry, and a drag a hundred times the chain's still settles.
TEST(DynamicLine, SettledInACurrentOfItsElementsTheLineRestsThere) {
  struct Case {
    double drag_factor, surface_speed;
  };
  for (const Case c : {Case{1.0, 0.8}, Case{100.0, 0.8}}) {
    SCOPED_TRACE(c.drag_factor);
    DynamicLineEnvironment env;
    env.seabed_level = -150.0;
    DynamicLineSegment s = chain(20);
    s.cdn *= c.drag_factor;
    s.cdt *= c.drag_factor;
    const double anchor[3] = {-796.0, 0.0, -150.0}, fair[3] = {0.0, 0.0, -4.0}, zero[3] = {};
    DynamicLine l;
    std::string message;
    ASSERT_TRUE(l.build({s}, {}, env, anchor, fair, {}, message)) << message;
    ASSERT_TRUE(l.settle());
    // The current at 30 deg off the line's plane, falling linearly from the surface to a
    // quarter of it at the seabed, at each element's middle.
    auto at_depth = [&](const DynamicLine& line) {
      std::vector<double> u;
      for (int32_t e = 0; e < line.elements(); ++e) {
        double mid[3];
        line.element_middle(e, mid);
        const double speed = c.surface_speed * (0.25 + 0.75 * (mid[2] + 150.0) / 150.0);
        u.insert(u.end(), {speed * std::cos(kPi / 6), speed * std::sin(kPi / 6), 0.0});
      }
      return u;
    };
    std::vector<double> u;
    for (int32_t pass = 0; pass < 2; ++pass) {
      u = at_depth(l);
      ASSERT_TRUE(l.set_element_currents(u));
      ASSERT_TRUE(l.settle()) << pass;
    }
    EXPECT_FALSE(l.set_element_currents({1.0, 2.0}));
    std::vector<double> start;
    for (int32_t i = 0; i < l.nodes(); ++i)
      start.insert(start.end(), l.position(i), l.position(i) + 3);
    // Pushed out of its plane by the drag.
    double sideways = 0;
    for (int32_t i = 0; i < l.nodes(); ++i) sideways = std::max(sideways, l.position(i)[1]);
    EXPECT_GT(sideways, c.drag_factor > 1 ? 20.0 : 0.5);
    // The nodes carry the Morison drag of their elements at rest in the current they were
    // given (the line's weight and the seabed are vertical).
    double drag_y = 0, carried_y = 0;
    for (int32_t e = 0; e < l.elements(); ++e) {
      const double* a = l.position(e);
      const double* b = l.position(e + 1);
      double q[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
      for (double& x : q) x /= len;
      const double* ue = &u[3 * e];
      const double ut = ue[0] * q[0] + ue[1] * q[1] + ue[2] * q[2];
      double un[3];
      for (int32_t j = 0; j < 3; ++j) un[j] = ue[j] - ut * q[j];
      const double abs_un = std::sqrt(un[0] * un[0] + un[1] * un[1] + un[2] * un[2]);
      const double l0 = s.length / s.elements, k = 0.5 * env.density * s.diameter * l0;
      const double dy = k * (s.cdn * abs_un * un[1] + s.cdt * std::fabs(ut) * ut * q[1]);
      drag_y += dy;
    }
    for (int32_t i = 0; i < l.nodes(); ++i) carried_y += l.node_force(i)[1];
    EXPECT_GT(drag_y, 0.0);
    EXPECT_NEAR(carried_y, drag_y, 1.0e-6 * drag_y);
    // Run from there, the line stays at rest.
    for (int32_t k = 0; k < 1000; ++k) l.step(0.1, fair, zero);
    EXPECT_LT(largest_shift(l, start), 0.01);
  }
}

TEST(DynamicLine, TheSeabedCarriesAClumpWeightAndABuoysForceEndsAtTheSurface) {
  // The barge's chain of 20 elements with, at node 15 (637.5 m from the anchor), a clump weight
  // of 1e6 kN in water or a buoy of 3000 kN net buoyancy, the sphere of its displaced volume.
  const double g = 9.81, rho = 1.025;
  struct Case {
    const char* what;
    DynamicLinePoint point;
  } cases[] = {{"clump", {15, 1.0e6 / g, -1.0e6}},
               {"buoy", {15, 0.0, 3000.0, 0.5 * 3000.0 / g, {}, {}, 3000.0 / (rho * g)}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DynamicLineEnvironment env;
    env.seabed_level = -150.0;
    const double anchor[3] = {-796.0, 0.0, -150.0}, fair[3] = {0.0, 0.0, -4.0};
    DynamicLine l;
    std::string message;
    ASSERT_TRUE(l.build({chain(20)}, {c.point}, env, anchor, fair, {}, message)) << message;
    ASSERT_TRUE(l.settle());
    const double z = l.position(15)[2];
    if (c.point.net_buoyancy < 0.0) {
      // The seabed spring sinks the node by the fraction of the chain's diameter under all it
      // carries, clump and chain: under a millimetre (0.01 x 76 mm).
      EXPECT_GT(z, -150.0 - 1.0e-3);
      EXPECT_LT(z, -150.0);
      EXPECT_NEAR(l.node_force(15)[2], 0.0, 1.0e-6 * 1.0e6);
    } else {
      // The buoy floats: its lowest point under the surface, less than a sphere's diameter
      // (8.3 m) down, carrying what the chain on either side pulls it down with.
      const double radius = std::cbrt(0.75 * c.point.volume / kPi);
      EXPECT_LT(z, 0.0);
      EXPECT_GT(z, -2.0 * radius);
      for (int32_t i = 0; i < l.nodes(); ++i) EXPECT_LT(l.position(i)[2], 0.0) << i;
      // Its force is the sphere's submerged part: full below, none above, and the energy holds
      // its work across the surface.
      EXPECT_DOUBLE_EQ(spherical_buoyancy_fraction(-2.0 * radius - 0.1, radius), 1.0);
      EXPECT_DOUBLE_EQ(spherical_buoyancy_fraction(0.1, radius), 0.0);
      EXPECT_NEAR(spherical_buoyancy_fraction(-radius, radius), 0.5, 1e-12);
      for (double at : {-2.0 * radius - 1.0, -1.5 * radius, -radius, -0.3 * radius, 0.5}) {
        SCOPED_TRACE(at);
        DynamicLine moved = l;
        moved.position(15)[2] = at;
        moved.evaluate_forces();
        double slope = 0.0;
        const double fraction = spherical_buoyancy_fraction(at, radius, &slope);
        const double force = moved.node_force(15)[2];
        moved.position(15)[2] = at + 1.0e-4;
        const double up = moved.energy();
        const double f_up = 3000.0 * spherical_buoyancy_fraction(at + 1.0e-4, radius);
        moved.position(15)[2] = at - 1.0e-4;
        const double down = moved.energy();
        const double f_down = 3000.0 * spherical_buoyancy_fraction(at - 1.0e-4, radius);
        EXPECT_NEAR(-(up - down) / 2.0e-4, force, 1.0e-4 * (std::fabs(force) + 1.0));
        EXPECT_NEAR((f_up - f_down) / 2.0e-4, 3000.0 * slope, 1.0e-3 * (3000.0 / radius));
        EXPECT_GE(fraction, 0.0);
        EXPECT_LE(fraction, 1.0);
      }
    }
  }
}

// The closed-form particle motion (u, 0, w and their rates) of the wave of amplitude amp,
// frequency w and wave number k over the depth, at every node of the line where it stands.
void airy_at_nodes(const DynamicLine& l, double amp, double w, double k, double depth, double t,
                   std::vector<double>& out) {
  const size_t nn = static_cast<size_t>(l.nodes());
  out.assign(6 * nn, 0.0);
  for (size_t i = 0; i < nn; ++i) {
    const double* r = l.position(static_cast<int32_t>(i));
    const double ph = w * t - k * r[0];
    const double ch = std::cosh(k * (r[2] + depth)) / std::sinh(k * depth);
    const double sh = std::sinh(k * (r[2] + depth)) / std::sinh(k * depth);
    out[6 * i] = amp * w * ch * std::cos(ph);
    out[6 * i + 2] = amp * w * sh * std::sin(ph);
    out[6 * i + 3] = -amp * w * w * ch * std::sin(ph);
    out[6 * i + 5] = amp * w * w * sh * std::cos(ph);
  }
}

// The line stepped in that wave from t to `end`, its top held, then its forces evaluated.
template <class Waves>
void advance_in_wave(DynamicLine& l, const Waves& airy, double dt, const double* top,
                     const double* zero, double& t, double end, std::vector<double>& w0,
                     std::vector<double>& w1) {
  while (t < end - 1e-9) {
    airy(t, w0);
    airy(t + dt, w1);
    l.set_step_waves(w0.data(), w1.data());
    l.step(dt, top, zero);
    t += dt;
  }
  l.evaluate_forces();
}

TEST(DynamicLine, InARegularWaveEachNodeTakesTheMorisonForceOfTheParticleMotionAtItsDepth) {
  // A vertical taut line without weight from an anchor 50 m down (the depth) to a fairlead held
  // 2 m under the surface, in an Airy wave of 1.5 m amplitude and 10 s along x: each node takes,
  // over its length, Morison's drag 1/2 rho Cd D |u| u and inertia rho pi D^2 / 4 (1 + Ca) du/dt
  // of the closed-form particle motion at its depth (the line, taut at 10^4 kN, moves by
  // millimetres). At a crest (du/dt = 0) the drag alone, a quarter period later (u = 0) the
  // inertia alone, each within 2 %: the nodes' wave load, found as their force less their
  // elements' pull. (An element takes the mean of its nodes' particle motion: on elements of 2 m
  // the depth decay's curvature moves a node's load by 0.5 % near the surface.)
  const double rho = 1.025, g = 9.81, depth = 50.0, amp = 1.5, w = 2 * kPi / 10.0;
  double k = w * w / g;
  for (int32_t it = 0; it < 100; ++it) k = w * w / (g * std::tanh(k * depth));
  DynamicLineSegment s = uniform_segment(47.0, 24, 0.2, 0.05, 0.0, 5.0e5);
  s.axial_damping = 0.2;
  s.cdn = 1.2;
  s.cdt = 0.0;
  s.can = 1.0;
  s.cat = 0.0;
  const double bottom[3] = {0, 0, -depth}, top[3] = {0, 0, -2.0}, zero[3] = {0, 0, 0};
  DynamicLine l;
  std::string message;
  ASSERT_TRUE(l.build({s}, {}, DynamicLineEnvironment{}, bottom, top, {}, message)) << message;
  ASSERT_TRUE(l.settle());
  // u, v, w and their rates at every node where it stands, at time t.
  auto airy = [&](double t, std::vector<double>& out) {
    airy_at_nodes(l, amp, w, k, depth, t, out);
  };
  std::vector<double> w0, w1;
  const double dt = 0.1;
  double t = 0.0;
  auto run_to = [&](double end) { advance_in_wave(l, airy, dt, top, zero, t, end, w0, w1); };
  const double l0 = s.length / s.elements, area = 0.25 * kPi * s.diameter * s.diameter;
  // The wave load on interior node i: its force less its two elements' pull.
  auto wave_load = [&](int32_t i) {
    double f = l.node_force(i)[0];
    for (int32_t e : {i - 1, i}) {
      const double* a = l.position(e);
      const double* b = l.position(e + 1);
      const double len = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                   (b[2] - a[2]) * (b[2] - a[2]));
      const double pull = l.tension(e) * (b[0] - a[0]) / len;
      f -= e == i ? pull : -pull;
    }
    return f;
  };
  run_to(20.0);  // a crest at x = 0: u largest, du/dt nil
  EXPECT_TRUE(l.has_waves());
  std::vector<double> kin;
  airy(t, kin);
  for (int32_t i = 1; i + 1 < l.nodes(); ++i) {
    SCOPED_TRACE(i);
    const double u = kin[6 * static_cast<size_t>(i)];
    const double drag = 0.5 * rho * s.cdn * s.diameter * std::fabs(u) * u * l0;
    EXPECT_GT(drag, 0.0);
    EXPECT_NEAR(wave_load(i), drag, 0.02 * drag);
  }
  run_to(22.5);  // a quarter period on: u nil, du/dt largest (backwards)
  airy(t, kin);
  for (int32_t i = 1; i + 1 < l.nodes(); ++i) {
    SCOPED_TRACE(i);
    const double inertia = rho * area * (1.0 + s.can) * kin[6 * static_cast<size_t>(i) + 3] * l0;
    EXPECT_LT(inertia, 0.0);
    EXPECT_NEAR(wave_load(i), inertia, 0.02 * std::fabs(inertia));
  }
  // Settled again, the line is at rest in still water: no wave load is left.
  ASSERT_TRUE(l.settle());
  EXPECT_FALSE(l.has_waves());
  EXPECT_NEAR(wave_load(12), 0.0, 1.0e-6);
}

// An inclined taut line without weight or drag in the same Airy wave: the water's inertia on a
// node is Morison's, split along and across the line, rho A l0 ((1 + Ca_n) a_n + (1 + Ca_t) a_t t)
// with a_t = a . t along its unit tangent t and a_n = a - a_t t the normal part (the
// Froude-Krylov force on the whole acceleration, the added mass on each part with its own
// coefficient): here Ca_n 1 and Ca_t 0, so that along the line the water pulls with its
// Froude-Krylov part alone, across it with twice that. Each interior node's load (its force less
// its elements' pull) against both parts, computed here from the closed-form acceleration at
// the node, within 1 % of the node's whole inertia load, at two moments a third of a period
// apart.
TEST(DynamicLine, OnAnInclinedLineTheWavesInertiaIsMorisonsAlongAndAcrossTheLine) {
  const double rho = 1.025, g = 9.81, depth = 50.0, amp = 1.5, w = 2 * kPi / 10.0;
  double k = w * w / g;
  for (int32_t it = 0; it < 100; ++it) k = w * w / (g * std::tanh(k * depth));
  // From the anchor 50 m down to a fairlead 36 m along x and 2 m under the surface: a chord of
  // 60 m at 53 deg to the horizontal, taut at about 10^4 kN.
  DynamicLineSegment s = uniform_segment(60.0 / 1.02, 30, 0.2, 0.05, 0.0, 5.0e5);
  s.axial_damping = 0.2;
  s.cdn = 0.0;
  s.cdt = 0.0;
  s.can = 1.0;
  s.cat = 0.0;
  const double bottom[3] = {0, 0, -depth}, top[3] = {36.0, 0, -2.0}, zero[3] = {0, 0, 0};
  DynamicLine l;
  std::string message;
  ASSERT_TRUE(l.build({s}, {}, DynamicLineEnvironment{}, bottom, top, {}, message)) << message;
  ASSERT_TRUE(l.settle());
  auto airy = [&](double t, std::vector<double>& out) {
    airy_at_nodes(l, amp, w, k, depth, t, out);
  };
  std::vector<double> w0, w1;
  const double dt = 0.1;
  double t = 0.0;
  auto run_to = [&](double end) { advance_in_wave(l, airy, dt, top, zero, t, end, w0, w1); };
  const double l0 = s.length / s.elements, area = 0.25 * kPi * s.diameter * s.diameter;
  const double mass = rho * area * l0;  // the water a node's length displaces
  double largest_along = 0.0;  // the largest share of the acceleration along the line
  for (const double moment : {20.7, 24.0}) {
    run_to(moment);
    std::vector<double> kin;
    airy(t, kin);
    for (int32_t i = 1; i + 1 < l.nodes(); ++i) {
      SCOPED_TRACE("node " + std::to_string(i) + " at " + std::to_string(t) + " s");
      // The node's load less its two elements' pull, and its tangent from its neighbours.
      double f[3], tan[3];
      const double* a = l.position(i - 1);
      const double* b = l.position(i + 1);
      for (int32_t j = 0; j < 3; ++j) f[j] = l.node_force(i)[j], tan[j] = b[j] - a[j];
      const double tl = std::sqrt(tan[0] * tan[0] + tan[1] * tan[1] + tan[2] * tan[2]);
      for (double& x : tan) x /= tl;
      for (int32_t e : {i - 1, i}) {
        const double* p = l.position(e);
        const double* q = l.position(e + 1);
        const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int32_t j = 0; j < 3; ++j) f[j] -= (e == i ? 1.0 : -1.0) * l.tension(e) * d[j] / len;
      }
      const double* acc = &kin[6 * static_cast<size_t>(i) + 3];
      const double at = acc[0] * tan[0] + acc[1] * tan[1] + acc[2] * tan[2];
      const double an[3] = {acc[0] - at * tan[0], acc[1] - at * tan[1], acc[2] - at * tan[2]};
      const double whole = mass * (1.0 + s.can) * std::sqrt(acc[0] * acc[0] + acc[2] * acc[2]);
      largest_along = std::max(largest_along, std::fabs(at) / std::sqrt(acc[0] * acc[0] + acc[2] * acc[2]));
      const double ft = f[0] * tan[0] + f[1] * tan[1] + f[2] * tan[2];
      EXPECT_NEAR(ft, mass * (1.0 + s.cat) * at, 0.01 * whole) << "along the line";
      for (int32_t j = 0; j < 3; ++j)
        EXPECT_NEAR(f[j] - ft * tan[j], mass * (1.0 + s.can) * an[j], 0.01 * whole)
            << "across the line, component " << j;
    }
  }
  // The acceleration has a good part along the line somewhere: the split is seen.
  EXPECT_GT(largest_along, 0.5);
}

}  // namespace
}  // namespace vork
