// Catenary lines of a positioning system run with line dynamics.
#include "forces/dynamic_mooring.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "environment/current.h"
#include "forces/catenary_element.h"
#include "forces/element_failure.h"
#include "forces/force_sums.h"
#include "forces/module/force_module.h"
#include "forces/positioning_force.h"
#include "forces/result_exchange.h"
#include "core/checks.h"
#include "core/geometry.h"
#include "core/interpolation.h"
#include "core/rotation.h"
#include "core/unit_labels.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "lines/characteristic_table.h"
#include "lines/line_configuration.h"
#include "platform/fio/parse.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

bool read_count(std::string_view t, int32_t& v) {
  if (t.empty() || t.size() > 9) return false;
  v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = 10 * v + (c - '0');
  }
  return v >= 1;
}

}  // namespace

std::vector<std::string_view> listed_items(std::string_view text) {
  std::vector<std::string_view> items;
  const auto sep = [](char c) { return c == ' ' || c == ',' || c == '\t'; };
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && sep(text[i])) ++i;
    size_t j = i;
    while (j < text.size() && !sep(text[j])) ++j;
    if (j > i) items.push_back(text.substr(i, j - i));
    i = j;
  }
  return items;
}

bool parse_dynamic_line_requests(std::string_view text, bool& all,
                                 std::vector<DynamicLineRequest>& items, std::string& why) {
  all = false;
  items.clear();
  why.clear();
  for (const std::string_view item : listed_items(text)) {
    if (item == "all" || item == "ALL") {
      all = true;
      continue;
    }
    const size_t colon = item.find(':');
    DynamicLineRequest r;
    if (colon == std::string_view::npos || !read_count(item.substr(0, colon), r.body) ||
        !read_count(item.substr(colon + 1), r.element)) {
      why = "item '" + std::string(item) +
            "' is not a body and element number as body:element (both from 1)";
      return false;
    }
    items.push_back(r);
  }
  if (!all && items.empty()) {
    why = "names no line: give all or body:element items";
    return false;
  }
  return true;
}

bool dynamic_line_requested(int32_t ib, int32_t element) {
  const RunParameters& p = run_parameters();
  if (!p.is_given(kRpDynamicMooringLines)) return false;
  bool all = false;
  std::vector<DynamicLineRequest> items;
  std::string why;
  if (!parse_dynamic_line_requests(p.dynamic_mooring_lines, all, items, why)) return false;
  if (all) return true;
  for (const DynamicLineRequest& r : items)
    if (r.body == ib && r.element == element) return true;
  return false;
}

namespace {

// A coefficient's value: a plain decimal number (no sign but a minus, no blank, no
// hexadecimal form), into v.
bool read_value(std::string_view t, double& v) {
  if (t.empty() || t.size() > 40 || t[0] == '+') return false;
  return fio::parse_real(t, v, false) && std::isfinite(v);
}

}  // namespace

bool parse_dynamic_line_coefficient(std::string_view text, double lower, double upper,
                                    DynamicLineCoefficientKey& out, std::string& why) {
  out = DynamicLineCoefficientKey{};
  why.clear();
  char range[64];
  if (upper < 1.0e29)
    std::snprintf(range, sizeof range, "from %g to %g", lower, upper);
  else
    std::snprintf(range, sizeof range, "%g or more", lower);
  for (const std::string_view item : listed_items(text)) {
    const size_t eq = item.find('=');
    double v = 0.0;
    if (eq == std::string_view::npos) {
      if (!read_value(item, v)) {
        why = "item '" + std::string(item) +
              "' is neither a value for every line nor body:element=value";
        return false;
      }
      if (out.every_given) {
        why = "gives two values for every line";
        return false;
      }
      out.every_given = true;
      out.every = v;
    } else {
      const std::string_view line = item.substr(0, eq);
      const size_t colon = line.find(':');
      DynamicLineRequest r;
      if (colon == std::string_view::npos || !read_count(line.substr(0, colon), r.body) ||
          !read_count(line.substr(colon + 1), r.element) || !read_value(item.substr(eq + 1), v)) {
        why = "item '" + std::string(item) +
              "' is not body:element=value (body and element from 1)";
        return false;
      }
      for (const DynamicLineRequest& given : out.lines)
        if (given.body == r.body && given.element == r.element) {
          why = "item '" + std::string(item) + "' gives the line " + std::to_string(r.body) +
                ":" + std::to_string(r.element) + " a second value";
          return false;
        }
      out.lines.push_back(r);
      out.values.push_back(v);
    }
    if (!(v >= lower && v <= upper)) {
      why = "item '" + std::string(item) + "': the value must be " + std::string(range);
      return false;
    }
  }
  if (!out.every_given && out.lines.empty()) {
    why = "gives no value";
    return false;
  }
  return true;
}

bool read_dynamic_line_coefficient_keys(DynamicLineCoefficientKeys& keys, RunParKey& key,
                                        std::string& why) {
  const RunParameters& p = run_parameters();
  keys = DynamicLineCoefficientKeys{};
  for (size_t i = 0; i < std::size(kCoefficientKeys); ++i) {
    const CoefficientKeyDef& k = kCoefficientKeys[i];
    if (!p.is_given(k.key)) continue;
    if (!parse_dynamic_line_coefficient(p.*k.text, k.lower, k.upper, keys.key[i], why)) {
      keys = DynamicLineCoefficientKeys{};
      key = k.key;
      return false;
    }
  }
  return true;
}

DynamicLineCoefficients dynamic_line_coefficients(const DynamicLineCoefficientKeys& keys,
                                                  int32_t ib, int32_t element) {
  DynamicLineCoefficients out;
  for (size_t i = 0; i < std::size(kCoefficientKeys); ++i) {
    const CoefficientKeyDef& k = kCoefficientKeys[i];
    const DynamicLineCoefficientKey& read = keys.key[i];
    if (read.every_given) out.*k.value = read.every;
    for (size_t j = 0; j < read.lines.size(); ++j)
      if (read.lines[j].body == ib && read.lines[j].element == element)
        out.*k.value = read.values[j];
  }
  return out;
}

std::vector<std::pair<RunParKey, DynamicLineRequest>> dynamic_line_coefficient_items(
    const DynamicLineCoefficientKeys& keys) {
  std::vector<std::pair<RunParKey, DynamicLineRequest>> items;
  for (size_t i = 0; i < std::size(kCoefficientKeys); ++i)
    for (const DynamicLineRequest& r : keys.key[i].lines) items.push_back({kCoefficientKeys[i].key, r});
  return items;
}

DynamicMooring& dynamic_mooring() { return rt().state<DynamicMooring>(); }

namespace {

// The buoy or clump weight of a buoy table (FBUOY upwards positive, as the static solver takes
// it) as a point of the dynamic line at `node`. The table gives a force and no size, so its
// inertia is assumed: a buoy's (the largest positive FBUOY) displaced volume is that of its
// buoyancy, V = F / (rho g), its structure's weight neglected, with the added mass of a sphere
// of that volume (Ca = 0.5) and no mass of its own; a clump weight's (the largest negative
// FBUOY) mass is its weight in water over g, with no added mass. Neither has drag. A buoy of a
// constant force is that volume's sphere hanging from the node, whose force ends at the free
// surface; a table of height says itself what the force is at every height.
DynamicLinePoint buoy_point(const CatenaryLineRecord<const int32_t>& rec, int32_t ibuoy,
                            int32_t node, double gravity, double density) {
  DynamicLinePoint p;
  p.node = node;
  const int32_t nfz = rec.buoy_points(ibuoy);
  VORK_CHECK(ibuoy >= 1 && node >= 0 && nfz >= 1, "buoy_point", "buoy", ibuoy, "node", node,
             "points", nfz);
  double up = 0.0, down = 0.0;
  for (int32_t k = 1; k <= nfz; ++k) {
    const double f = rec.buoy_force(ibuoy, k);
    up = std::max(up, f);
    down = std::max(down, -f);
  }
  if (nfz == 1) {
    p.net_buoyancy = rec.buoy_force(ibuoy, 1);
    if (p.net_buoyancy > 0.0 && gravity > 0.0 && density > 0.0)
      p.volume = p.net_buoyancy / (density * gravity);
  } else {
    for (int32_t k = 1; k <= nfz; ++k) {
      p.heights.push_back(rec.buoy_depth(ibuoy, k));
      p.forces.push_back(rec.buoy_force(ibuoy, k));
    }
  }
  if (gravity > 0.0) {  // rho V = F / g
    p.mass = down / gravity;
    p.added_mass = kDynamicLineBuoyAddedMass * up / gravity;
  }
  return p;
}

// The static shooting solver's shape of the line between `anchor` and `fairlead` (the solver
// keplan's characteristics take): 3 per node from the anchor, global axes, or empty when it
// does not solve the line.
std::vector<double> shooting_profile(const CatenaryLineRecord<const int32_t>& rec,
                                     double density, const double* anchor,
                                     const double* fairlead) {
  const CatenaryLineLayout lay = rec.layout();
  const int32_t nseg = lay.nseg, nb = lay.nb;
  int32_t nnel = 0, nfz = 1;
  for (int32_t s = 1; s <= nseg; ++s) nnel += rec.segment_elements(s);
  for (int32_t b = 1; b <= nb; ++b) nfz = std::max(nfz, rec.buoy_points(b));
  const int32_t nbtdim = 2 * nfz + 2;
  const size_t nn = static_cast<size_t>(nnel) + 1, ns = static_cast<size_t>(nseg);
  std::vector<int32_t> segtab(5 * ns), linseg(ns), crsptr(2 * ns), buoynp(2 * std::max(nb, 1));
  const int32_t neatab = nseg + lay.curve_words;
  std::vector<float> crstab(4 * ns), slgth(ns), eatab(static_cast<size_t>(std::max(neatab, 1))),
      buoytb(static_cast<size_t>(nbtdim) * std::max(nb, 1)), nodcor(3 * nn), nodten(nn),
      nodang(nn);
  const double ex = fairlead[0] - anchor[0], ey = fairlead[1] - anchor[1];
  const double dist = std::sqrt(ex * ex + ey * ey);
  // The shots start from the tension and angle of the characteristic's table point nearest the
  // distance (of its first level), as the table's own points start from their neighbours'.
  const LineCharacteristicTable<const float> table(rec);
  int32_t near = 1;
  for (int32_t i = 2; i <= table.npth(); ++i)
    if (std::fabs(table.horizontal()[i - 1] - dist) <
        std::fabs(table.horizontal()[near - 1] - dist))
      near = i;
  float x = 0, t = 0, a = 0, fh = 0, suspended = 0, beyond = 0, tanchor = 0;
  const float no_current[1] = {0.0f};
  int32_t itdel = 0, ierr = -1;
  for (int32_t start = 1; start >= 0 && ierr != 0; --start) {
    x = static_cast<float>(dist);
    t = table.npth() >= 1 ? table.at(LineTableBlock::kTopTension, near, 1) : 0.0f;
    // The table's angle is below the horizontal, the solver's from the upward vertical.
    a = table.npth() >= 1 ? -(table.at(LineTableBlock::kFairleadAngle, near, 1) + kHalfPi)
                          : 0.0f;
    CONFLI(kGivenDistance, static_cast<float>(anchor[2]), static_cast<float>(fairlead[2]), nseg,
           0, rec.ints(), rec.reals(), static_cast<int32_t>(lay.k0()), nb, nbtdim, buoytb.data(),
           buoynp.data(), 0, no_current, no_current, static_cast<float>(density), segtab.data(),
           crstab.data(), neatab, eatab.data(), slgth.data(), linseg.data(), crsptr.data(),
           nodcor.data(), nodten.data(), nodang.data(), x, t, fh, suspended, beyond, tanchor,
           start, a, itdel, 0, ierr);
  }
  if (ierr != 0) return {};
  const double ux = dist > 0.0 ? ex / dist : 1.0, uy = dist > 0.0 ? ey / dist : 0.0;
  std::vector<double> start(3 * nn);
  for (size_t i = 0; i < nn; ++i) {
    const double px = nodcor[3 * i] - nodcor[0];
    start[3 * i] = anchor[0] + px * ux;
    start[3 * i + 1] = anchor[1] + px * uy;
    start[3 * i + 2] = nodcor[3 * i + 2];
    if (!std::isfinite(start[3 * i]) || !std::isfinite(start[3 * i + 2])) return {};
  }
  return start;
}

}  // namespace

bool build_dynamic_mooring_line(const int32_t* kint, const float* real, double gravity,
                                double density, const double* fairlead, DynamicLine& line,
                                std::string& why, bool current,
                                const DynamicLineCoefficients& coefficients) {
  const CatenaryLineRecord<const int32_t> rec = catenary_line(kint, real);
  const int32_t type = rec[kLineType];
  if (type == kDirectInputLine) {
    why = "its characteristic is a table given directly: a dynamic line needs its segments "
          "(length, diameter, weight, stiffness)";
    return false;
  }
  if (type < kDirectInputLine || type > kLastCatenaryType) {
    why = "it is no catenary line";
    return false;
  }
  const int32_t nseg = rec.segments();
  if (nseg < 1) {
    why = "it has no segments";
    return false;
  }
  const int32_t nb = rec[kLineBuoyCount];
  std::vector<DynamicLineSegment> segments(static_cast<size_t>(nseg));
  std::vector<DynamicLinePoint> points;
  int32_t first_node = 0;  // of segment s, counted from the anchor
  for (int32_t s = 1; s <= nseg; ++s) {
    const std::string which = "segment " + std::to_string(s);
    const int32_t ibuoy = rec.segment_buoy(s);
    if (ibuoy > 0) {
      // The buoy or clump weight at the segment's first node.
      if (ibuoy > nb || rec.buoy_points(ibuoy) < 1) {
        why = which + " carries buoy " + std::to_string(ibuoy) + ", which the system's " +
              std::to_string(nb) + " buoy tables do not give";
        return false;
      }
      points.push_back(buoy_point(rec, ibuoy, first_node, gravity, density));
    }
    DynamicLineSegment& g = segments[static_cast<size_t>(s - 1)];
    const double dia = rec.segment_value(kSegmentDiameter, s);
    const double uwia = rec.segment_value(kSegmentWeight, s);
    g.length = rec.segment_value(kSegmentLength, s);
    g.elements = rec.segment_elements(s);
    g.diameter = dia;
    g.mass = gravity > 0.0 ? uwia / gravity : 0.0;
    g.weight = rec.segment_value(kSegmentWaterFactor, s) * uwia;  // in water
    g.ea = 0.25 * kRoundedPiD * dia * dia * rec.segment_value(kSegmentElasticity, s) *
           rec.segment_value(kSegmentElasticityFactor, s);
    g.axial_damping = coefficients.axial_damping;
    g.cdn = rec.segment_value(kSegmentNormalDrag, s);
    g.cdt = rec.segment_value(kSegmentTangentialDrag, s);
    g.can = coefficients.normal_added_mass;
    g.cat = coefficients.tangential_added_mass;
    g.friction = rec.segment_value(kSegmentFriction, s);
    // A non-linear elongation curve (its tensions as read, stresses already turned into them)
    // in place of EA.
    for (int32_t k = 1; rec.segment_curve_points(s) >= 2 && k <= rec.segment_curve_points(s); ++k) {
      g.curve_strain.push_back(rec.curve_strain(s, k));
      g.curve_tension.push_back(rec.curve_tension(s, k));
    }
    if (!(uwia > 0.0)) {
      why = which + " has no weight in air (UWIA), so no mass";
      return false;
    }
    first_node += std::max(g.elements, 0);
  }
  DynamicLineEnvironment env;
  env.density = density;
  env.gravity = gravity;
  const double anchor[3] = {rec.anchor(0), rec.anchor(1), rec.anchor(2)};
  if (rec[kLineBottomContact] == 1) {
    // The seabed through the anchor, level across the line; a positive SLOPE falls from the
    // anchor towards the fairlead, as the static shooting solver lays it.
    env.seabed_level = anchor[2];
    env.seabed_slope = -rec.seabed_slope();
    env.seabed_origin[0] = anchor[0];
    env.seabed_origin[1] = anchor[1];
    env.seabed_direction[0] = fairlead[0] - anchor[0];
    env.seabed_direction[1] = fairlead[1] - anchor[1];
  }
  // From the static solver's shape where it solves the line, else from the catenary of the
  // line's mean weight; settled either way to the lumped line's own equilibrium.
  std::vector<double> start = shooting_profile(rec, density, anchor, fairlead);
  // A buoy whose constant force the static solver holds at any height may stand its shape out
  // of the water, where the dynamic line's buoy has lost its force: that start is too far from
  // the line's rest, which starts from the catenary instead.
  for (size_t i = 1; i + 1 < start.size() / 3; ++i)
    if (start[3 * i + 2] > 0.0) {
      start.clear();
      break;
    }
  if (!line.build(segments, points, env, anchor, fairlead, start, why)) return false;
  // A start far from the rest (a buoy that floats the line at the surface) may take the settling
  // more iterations and relaxations than one call gives: once more from where it stopped, and
  // from the catenary where it started from the static solver's shape.
  bool settled = line.settle() || line.settle(1000);
  if (!settled && !start.empty()) {
    if (!line.build(segments, points, env, anchor, fairlead, {}, why)) return false;
    settled = line.settle() || line.settle(1000);
  }
  if (!settled) {
    why = "its static profile was not found (the line's equilibrium between its anchor and "
          "its fairlead does not converge)";
    for (const DynamicLinePoint& p : points) {
      const double radius = std::cbrt(0.75 * p.volume / kPiD);
      if (p.volume > 0.0 && line.position(p.node)[2] > -2.0 * radius - 1.0)
        why += ": its buoy at node " + std::to_string(p.node) +
               " floats at the surface, more than the line holds under water, with the line "
               "slack about it, which holds it nowhere (a smaller buoy, or a BUOY DATA table of "
               "its force against its height)";
    }
    return false;
  }
  if (!current || set_dynamic_line_currents(line, 0.0, why)) return !out_of_water(line, why);
  return false;
}

bool out_of_water(const DynamicLine& line, std::string& why) {
  for (int32_t i = 0; i < line.nodes(); ++i)
    if (line.position(i)[2] < 0.0) return false;
  why = "it lies wholly out of the water (its anchor, its fairlead and every node between at or "
        "above the surface, z = 0): a mooring line's dynamics need its water";
  return true;
}

void warn_dynamic_line_start(const int32_t* kint, const float* real, const DynamicLine& line,
                             int32_t ib, int32_t element, int32_t lpu) {
  const CatenaryLineRecord<const int32_t> rec = catenary_line(kint, real);
  bool headed = false;
  fio::Rec r;
  // The warning's head once, then each reason on a line of its own (text in r).
  auto warn = [&](fio::Rec& text) {
    if (!headed) {
      fio::Rec h;
      fio::put(lpu, h.A(" *** WARNING, DYNAMIC MOORING LINE: ELEMENT").I(element, 4)
                        .A(" OF BODY").I(ib, 4).A(" (ITS LINE CHAR DATA):"));
      headed = true;
    }
    fio::put(lpu, text);
  };
  if (rec.segments() >= 1 && rec.segment_buoy(1) > 0)
    warn(r.clear().A("     the buoy or clump weight of segment 1 sits on its anchor, which holds "
                     "it: it does nothing (give it to segment 2, whose first node is segment 1's "
                     "end)"));
  const double t = line.fairlead_tension();
  const double tmax = rec.max_tension();
  if (tmax > 0.0 && t > tmax)
    warn(r.clear().A("     its static fairlead tension").E(static_cast<float>(t), 11, 4)
             .A(" exceeds its TMAX").E(static_cast<float>(tmax), 11, 4));
  // The still-water table keplan made of the line, at the distance its fairlead stands at: a
  // line settled in a current at its elements (which the table has none of) is not held
  // against it.
  const int32_t a = rec[kLineHorizontalPoints], b = rec[kLineVerticalPoints];
  if (line.has_element_currents() || a < 1 || b < 1) return;
  const double* top = line.position(line.elements());
  const double* anchor = line.position(0);
  const float xh = static_cast<float>(std::hypot(top[0] - anchor[0], top[1] - anchor[1]));
  const float zv = static_cast<float>(std::fabs(top[2] - anchor[2]));
  const LineCharacteristicTable<const float> table(rec);
  if (!catenary_table_covers(xh, table.horizontal(), a)) return;
  float tt = 0.0f, s1 = 0.0f, s2 = 0.0f;
  int32_t status = 0;
  LINT2(table.horizontal(), table.vertical(), table.block(LineTableBlock::kTopTension), a, a, b,
        0, xh, zv, tt, s1, s2, lpu, status);
  if (status < 0 || !(tt > 0.0f)) return;
  if (std::fabs(t - tt) > kStaticTensionMismatch * tt)
    warn(r.clear().A("     its static fairlead tension").E(static_cast<float>(t), 11, 4)
             .A(" leaves its characteristic table's").E(tt, 11, 4).A(" at its distance")
             .F(xh, 9, 2).A(" by more than").I(static_cast<int32_t>(100 * kStaticTensionMismatch), 3)
             .A(" %"));
}

namespace {
// The current module's velocity at `time` [T] at each of the points `mid` (3 per element) into
// u (3 per element, sized by the caller), the points' z taken at most 0; the first element
// where the module gives none (from 0), or -1.
int32_t currents_at(const double* mid, size_t elements, double time, double* u, int32_t& status) {
  for (size_t e = 0; e < elements; ++e) {
    const double* m = mid + 3 * e;
    float c[3] = {0.0f, 0.0f, 0.0f};
    status = 0;
    GET_CURRENT(static_cast<float>(m[0]), static_cast<float>(m[1]),
                static_cast<float>(std::min(m[2], 0.0)), static_cast<float>(time), c[0], c[1],
                c[2], status);
    if (status < 0) return static_cast<int32_t>(e);
    for (int32_t j = 0; j < 3; ++j) u[3 * e + j] = c[j];
  }
  return -1;
}

// The middles of the line's elements as it stands (3 per element).
std::vector<double> element_middles(const DynamicLine& line) {
  std::vector<double> mid(3 * static_cast<size_t>(line.elements()));
  for (int32_t e = 0; e < line.elements(); ++e) line.element_middle(e, &mid[3 * static_cast<size_t>(e)]);
  return mid;
}
}  // namespace

bool dynamic_line_currents(const DynamicLine& line, double time, std::vector<double>& u,
                           std::string& why) {
  const std::vector<double> mid = element_middles(line);
  u.assign(mid.size(), 0.0);
  int32_t status = 0;
  const int32_t e = currents_at(mid.data(), mid.size() / 3, time, u.data(), status);
  if (e >= 0) {
    why = "the current module gives no current at its element " + std::to_string(e + 1) +
          " (status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

void follow_current_in_time(DynamicMooringLine& d) {
  d.current_points.clear();
  d.current_values.clear();
  if (!current_varies_in_time()) return;
  d.current_points = element_middles(d.line);
  d.current_values.assign(d.current_points.size(), 0.0);
}

bool follow_dynamic_line_current(DynamicMooringLine& d, double time) {
  if (d.current_points.empty()) return true;
  int32_t status = 0;
  if (currents_at(d.current_points.data(), d.current_points.size() / 3, time,
                  d.current_values.data(), status) >= 0)
    return false;
  return d.line.set_element_currents(d.current_values);
}

bool set_dynamic_line_currents(DynamicLine& line, double time, std::string& why) {
  std::vector<double> u;
  for (int32_t pass = 0; pass < 2; ++pass) {
    if (!dynamic_line_currents(line, time, u, why)) return false;
    // A current that reaches none of its elements leaves the line in still water, as it was.
    if (std::all_of(u.begin(), u.end(), [](double c) { return c == 0.0; })) return true;
    if (!line.set_element_currents(u)) {
      why = "the current at its elements is no number";
      return false;
    }
    if (!line.settle()) {
      why = "its static profile in the current was not found (the line's equilibrium between "
            "its anchor and its fairlead under the current's drag does not converge)";
      return false;
    }
  }
  return true;
}

bool dynamic_line_stiffness(const DynamicLine& line, double* stiffness) {
  constexpr double kMove = 0.1;  // [L]
  const int32_t n = line.elements();
  double f0[3];
  line.fairlead_force(line.position(n), f0);
  for (int32_t j = 0; j < 3; ++j) {
    DynamicLine moved = line;
    moved.position(n)[j] += kMove;
    if (!moved.settle()) return false;
    double f[3];
    moved.fairlead_force(moved.position(n), f);
    for (int32_t i = 0; i < 3; ++i) stiffness[3 * i + j] = (f[i] - f0[i]) / kMove;
  }
  return true;
}

bool FODYNL(DynamicMooringLine& d, int32_t* kint, float* real, const double* state,
            const double* gamma, const double* velloc, double time, bool commit, double* f,
            double& tension, double& anchor, double& grounded, int32_t lpu) {
  VORK_CHECK(kint && real && state && gamma && f && d.line.elements() >= 1, "FODYNL",
             "element", d.element, "elements", d.line.elements());
  for (int32_t i = 0; i < 6; ++i) f[i] = 0.0;
  tension = anchor = grounded = 0.0;
  CatenaryLineRecord<int32_t> rec(kint, real, 0);
  if (rec.has_failed()) return true;
  double fair_b[3] = {rec.fairlead(0), rec.fairlead(1), rec.fairlead(2)};
  double fair[3] = {fair_b[0], fair_b[1], fair_b[2]};
  ROTATE_VEC_D(fair, gamma);
  fair[0] += state[kStateX];
  fair[1] += state[kStateY];
  fair[2] += state[kStateZ];
  // The fairlead's velocity: the body's, with its rotation's (R w) x (R r_b).
  double vel[3] = {state[kStateU], state[kStateV], state[kStateW]};
  if (velloc) {
    double w[3] = {velloc[3], velloc[4], velloc[5]}, arm[3] = {fair[0] - state[kStateX],
                                                               fair[1] - state[kStateY],
                                                               fair[2] - state[kStateZ]};
    ROTATE_VEC_D(w, gamma);
    vel[0] += w[1] * arm[2] - w[2] * arm[1];
    vel[1] += w[2] * arm[0] - w[0] * arm[2];
    vel[2] += w[0] * arm[1] - w[1] * arm[0];
  }
  DynamicLine& line = d.line;
  bool advanced = false;
  if (!d.started) {
    // The body may have been placed since the line was settled at the preparation: once more
    // at rest where the fairlead is now.
    const double* top = line.position(line.elements());
    const double moved = std::fabs(top[0] - fair[0]) + std::fabs(top[1] - fair[1]) +
                         std::fabs(top[2] - fair[2]);
    if (moved > 1.0e-6) {
      for (int32_t j = 0; j < 3; ++j) line.position(line.elements())[j] = fair[j];
      if (!line.settle()) {
        fio::Rec r;
        r.A(" *** ERROR, DYNAMIC MOORING LINE ").I(d.element, 3).A(" OF BODY").I(d.ib, 4)
            .A(": ITS STATIC PROFILE WAS NOT FOUND AT THE FAIRLEAD'S START");
        fio::put(lpu, r);
        return false;
      }
    }
    d.started = true;
    d.time = time;
    for (int32_t j = 0; j < 3; ++j) {
      d.fairlead[j] = fair[j];
      if (velloc) line.velocity(line.elements())[j] = vel[j];
      d.velocity[j] = line.velocity(line.elements())[j];
    }
    d.static_tension = line.fairlead_tension();
  } else if (commit && time > d.time) {
    const double dt = time - d.time;
    if (!velloc)
      for (int32_t j = 0; j < 3; ++j) vel[j] = (fair[j] - d.fairlead[j]) / dt;
    take_dynamic_line_step_waves(d, line, d.time, time);
    if (!follow_dynamic_line_current(d, time)) {
      fio::Rec r;
      r.A(" *** ERROR, DYNAMIC MOORING LINE ").I(d.element, 3).A(" OF BODY").I(d.ib, 4)
          .A(": THE CURRENT MODULE GIVES NO CURRENT AT ITS ELEMENTS AT TIME")
          .F(static_cast<float>(time), 10, 2);
      fio::put(lpu, r);
      return false;
    }
    line.step(dt, fair, vel);
    // The line ahead over the step the body now takes (as long as this one): its fairlead from
    // the body's place and velocity on, at the body's acceleration over the last step.
    if (!d.moved_from_file) {
      double ahead_end[3], ahead_velocity[3];
      predict_step_end(fair, vel, d.velocity, dt, ahead_end, ahead_velocity);
      d.ahead = line;
      take_dynamic_line_step_waves(d, d.ahead, time, time + dt, true);
      d.ahead.step(dt, ahead_end, ahead_velocity, d.ahead_force, d.ahead_place);
      d.ahead_given = true;
    }
    for (int32_t j = 0; j < 3; ++j) d.velocity[j] = vel[j];
    d.time = time;
    for (int32_t j = 0; j < 3; ++j) d.fairlead[j] = fair[j];
    advanced = true;
  }
  // The line's tension as it stands (at its last advance), its force where its fairlead node
  // is, with the quasi-static stiffness's for the fairlead's motion since: what the run stores.
  double fg[3];
  line.fairlead_force(d.fairlead, fg);
  const double mv[3] = {fair[0] - d.fairlead[0], fair[1] - d.fairlead[1], fair[2] - d.fairlead[2]};
  for (int32_t i = 0; i < 3; ++i)
    fg[i] += d.stiffness[3 * i] * mv[0] + d.stiffness[3 * i + 1] * mv[1] +
             d.stiffness[3 * i + 2] * mv[2];
  tension = std::sqrt(fg[0] * fg[0] + fg[1] * fg[1] + fg[2] * fg[2]);
  // The force on the body over its step: the line's mean force over that step ahead, where the
  // line's force as it stands, held over the step, would hand the body the line's own ringing a
  // step late, and the body's answer to it would drive the line at the next steps: a loop that
  // feeds the lightly damped axial modes of a stiff line. The quasi-static stiffness carries it
  // from the fairlead's mean place ahead to where a stage of the integrator puts the fairlead;
  // stretching the top element there instead would hold the body with that element's own axial
  // stiffness (EA over an element's length, far above the line's), a spurious damping of its
  // slow motion. Before the line's first advance, the force as it stands.
  if (d.ahead_given) {
    const double ma[3] = {fair[0] - d.ahead_place[0], fair[1] - d.ahead_place[1],
                          fair[2] - d.ahead_place[2]};
    for (int32_t i = 0; i < 3; ++i)
      fg[i] = d.ahead_force[i] + d.stiffness[3 * i] * ma[0] + d.stiffness[3 * i + 1] * ma[1] +
              d.stiffness[3 * i + 2] * ma[2];
  }
  anchor = line.anchor_tension();
  grounded = line.grounded_length();
  if (!std::isfinite(tension) || !std::isfinite(anchor) ||
      !std::isfinite(fg[0] + fg[1] + fg[2])) {
    // A line whose state has run away (a drag or a seabed too stiff for its sub-step, a
    // fairlead thrown far in a step) ends the run rather than hand its body a wrong force.
    fio::Rec r;
    r.A(" *** ERROR, DYNAMIC MOORING LINE ").I(d.element, 3).A(" OF BODY").I(d.ib, 4)
        .A(": ITS FORCE IS NO NUMBER AT TIME").F(static_cast<float>(time), 10, 2);
    fio::put(lpu, r);
    tension = anchor = grounded = 0.0;
    return false;
  }
  if (advanced) watch_ringing(d, fair, tension, time, lpu);
  if (rec.breaks(time, tension)) {
    rec[kLineActive] = 0;
    report_failure(FailedItem::kPositioningElement, d.element, d.ib, 0, time, tension,
                   rec[kLineBreakingStrength], lpu);
    tension = anchor = grounded = 0.0;
    return true;
  }
  const double dx = rec.anchor(0) - fair[0], dy = rec.anchor(1) - fair[1];
  rec[kLinePretension] = static_cast<float>(tension);
  rec[kLineDirection] = static_cast<float>(std::atan2(dy, dx));
  ROTATE_VEC_T_D(fg, gamma);
  f[0] = fg[0];
  f[1] = fg[1];
  f[2] = fg[2];
  CROSS_PRODUCT_D(fair_b, fg, f + 3);
  return true;
}

bool ringing_grows(RingingWatch& w, const double* stiffness, int32_t stride,
                   double static_tension, const double* end, double tension, double time,
                   double& swing, double& before, double& motion) {
  bool rings = false;
  if (w.steps >= 2) {
    const double d2t = tension - 2.0 * w.tension[0] + w.tension[1];
    double d2r[3], kd[3];
    for (int32_t j = 0; j < 3; ++j) d2r[j] = end[j] - 2.0 * w.place[j] + w.place[3 + j];
    for (int32_t i = 0; i < 3; ++i) {
      const double* k = stiffness + static_cast<ptrdiff_t>(i) * stride;
      kd[i] = k[0] * d2r[0] + k[1] * d2r[1] + k[2] * d2r[2];
    }
    w.tension_sq += d2t * d2t;
    w.motion_sq += kd[0] * kd[0] + kd[1] * kd[1] + kd[2] * kd[2];
    if (++w.in_window >= kRingingSteps && time - w.start >= kRingingWindow) {
      swing = std::sqrt(w.tension_sq / w.in_window);
      motion = std::sqrt(w.motion_sq / w.in_window);
      before = w.last_swing;
      const bool grows = w.windows >= 1 && swing > kRingingShare * static_tension &&
                         swing > kRingingGrowth * w.last_swing && swing > kRingingRatio * motion;
      w.growing = grows ? w.growing + 1 : 0;
      if (!w.warned && w.growing >= kRingingWindowsGrowing) rings = w.warned = true;
      w.last_swing = swing;
      ++w.windows;
      w.start = time;
      w.in_window = 0;
      w.tension_sq = w.motion_sq = 0.0;
    }
  }
  w.tension[1] = w.tension[0];
  w.tension[0] = tension;
  for (int32_t j = 0; j < 3; ++j) {
    w.place[3 + j] = w.place[j];
    w.place[j] = end[j];
  }
  if (w.steps < 2) w.start = time;
  ++w.steps;
  return rings;
}

std::string ringing_words(double time, double swing, double before, double motion) {
  const std::string unit(CONVERT_UNIT_LABEL("(F)").cs().trimmed());
  fio::Rec r;
  r.A(" RINGS BY ITS EXCHANGE WITH ITS BODY BY TIME").F(static_cast<float>(time), 10, 2)
      .A(": ITS TENSION SWINGS").F(static_cast<float>(swing), 10, 2).X(1).A(unit)
      .A(" FROM STEP TO STEP (").F(static_cast<float>(before), 10, 2).X(1).A(unit)
      .A(" BEFORE) WHERE ITS FAIRLEAD'S MOTION EXPLAINS").F(static_cast<float>(motion), 10, 3)
      .X(1).A(unit).A(": ITS FORCE ON ITS BODY IS NOT THE LINE'S; RAISE ITS")
      .A(" dynamic_line_axial_damping (docs/dynamic-lines.md)");
  return r.str();
}

void watch_ringing(DynamicMooringLine& d, const double* fairlead, double tension, double time,
                   int32_t lpu) {
  double swing = 0, before = 0, motion = 0;
  if (!ringing_grows(d.ringing, d.stiffness, 3, d.static_tension, fairlead, tension, time, swing,
                     before, motion))
    return;
  fio::Rec r;
  r.A(" *** WARNING, DYNAMIC MOORING LINE ").I(d.element, 3).A(" OF BODY").I(d.ib, 4);
  put_print_and_terminal(lpu, r.str() + ringing_words(time, swing, before, motion));
}

namespace {
// Whether two evaluation times are the same [T]: the wave loads' time and the force sum's are
// both made of the step's number and its length.
bool same_time(double a, double b) { return std::fabs(a - b) <= 1.0e-9 * std::max(1.0, std::fabs(b)); }
}  // namespace

double* dynamic_line_wave_slot(DynamicMooringLine& d, double time) {
  if (d.wave_values.empty()) return nullptr;
  int32_t slot = 0;
  for (int32_t k = 0; k < kDynamicLineWaveSlots; ++k) {
    if (same_time(d.wave_times[k], time)) {
      slot = k;
      break;
    }
    if (d.wave_times[k] < d.wave_times[slot]) slot = k;
  }
  d.wave_times[slot] = time;
  const size_t per = d.wave_values.size() / kDynamicLineWaveSlots;
  return d.wave_values.data() + per * static_cast<size_t>(slot);
}

const double* dynamic_line_waves_at(const DynamicMooringLine& d, double time) {
  if (d.wave_values.empty()) return nullptr;
  const size_t per = d.wave_values.size() / kDynamicLineWaveSlots;
  for (int32_t k = 0; k < kDynamicLineWaveSlots; ++k)
    if (same_time(d.wave_times[k], time)) return d.wave_values.data() + per * static_cast<size_t>(k);
  return nullptr;
}

void take_dynamic_line_step_waves(DynamicMooringLine& d, DynamicLine& line, double t0, double t1,
                                  bool hold) {
  // A sea by FFT alone: the step's two ends from the line's pregenerated kinematics.
  if (d.wave_grid.built())
    for (const double t : {t0, t1})
      if (dynamic_line_waves_at(d, t) == nullptr)
        dynamic_line_grid_waves(d.wave_grid, line, t, dynamic_line_wave_slot(d, t));
  // The waves of the step's two ends, where the run's wave method computed both.
  const double* w0 = dynamic_line_waves_at(d, t0);
  const double* w1 = dynamic_line_waves_at(d, t1);
  if (hold && w1 == nullptr) w1 = w0;
  line.set_step_waves(w0 && w1 ? w0 : nullptr, w0 && w1 ? w1 : nullptr);
}

void dynamic_line_grid_waves(const DynamicLineWaveGrid& g, const DynamicLine& line, double t,
                             double* out) {
  VORK_CHECK(g.built() && out != nullptr, "dynamic_line_grid_waves", "period", g.period);
  VORK_CHECK(static_cast<int32_t>(g.count.size()) == line.nodes(), "dynamic_line_grid_waves",
             "columns", static_cast<int32_t>(g.count.size()), "nodes", line.nodes());
  // The samples about t: one at a sample's time, else the four about it, cubic.
  const double tau = t / g.dt;
  const double nearest = std::floor(tau + 0.5);
  const bool on_sample = std::fabs(tau - nearest) < 1.0e-6;
  const int64_t n0 = on_sample ? static_cast<int64_t>(nearest) : static_cast<int64_t>(std::floor(tau)) - 1;
  const int32_t nt = on_sample ? 1 : 4;
  double wt[4] = {1.0, 0.0, 0.0, 0.0};
  if (!on_sample) lagrange_weights(4, tau - static_cast<double>(n0), wt);
  int64_t at[4];
  for (int32_t q = 0; q < nt; ++q) {
    // The series repeat after `period` samples; those beyond the stored ones are the run's end.
    int64_t n = (n0 + q) % g.period;
    if (n < 0) n += g.period;
    at[q] = std::min<int64_t>(n, g.samples - 1);
  }
  const double ramp =
      g.ramp > 0.0 ? RAMP_FACTOR(static_cast<float>(g.ramp), static_cast<float>(t), kDynamicRampCode) : 1.0;
  const double root = std::sqrt(ramp);
  for (int32_t i = 0; i < line.nodes(); ++i) {
    double* w = out + 6 * static_cast<size_t>(i);
    const int32_t m = g.count[static_cast<size_t>(i)];
    for (int32_t c = 0; c < 6; ++c) w[c] = 0.0;
    if (m == 0) continue;
    VORK_CHECK(m == 2 || m >= 4, "dynamic_line_grid_waves", "node", i, "levels", m);
    // The four levels about the node's depth (a column of two: the straight line between
    // them), the column's end beyond it.
    const double u = std::clamp((g.top[static_cast<size_t>(i)] - line.position(i)[2]) /
                                    g.spacing[static_cast<size_t>(i)],
                                0.0, static_cast<double>(m - 1));
    const int32_t l0 = m == 2 ? 0 : std::clamp(static_cast<int32_t>(u) - 1, 0, m - 4);
    double wz[4] = {1.0 - u, u, 0.0, 0.0};
    if (m >= 4) lagrange_weights(4, u - l0, wz);
    for (int32_t l = 0; l < std::min(m, 4); ++l) {
      const float* level = g.values.data() + static_cast<size_t>(g.first[static_cast<size_t>(i)] + l0 + l) *
                                                 static_cast<size_t>(g.samples) * 6;
      for (int32_t q = 0; q < nt; ++q) {
        const float* v = level + 6 * at[q];
        const double f = wz[l] * wt[q];
        for (int32_t c = 0; c < 6; ++c) w[c] += f * v[c];
      }
    }
    for (int32_t c = 0; c < 3; ++c) {
      w[c] *= root;
      w[3 + c] *= ramp;
    }
  }
}

int32_t dynamic_line_segments(const int32_t* kint) {
  const CatenaryLineRecord<const int32_t> rec = catenary_line(kint, static_cast<const float*>(nullptr));
  const int32_t type = rec[kLineType];
  return type > kDirectInputLine && type <= kLastCatenaryType ? std::max(rec.segments(), 0) : 0;
}

int32_t dynamic_line_nodes(const int32_t* kint) {
  const CatenaryLineRecord<const int32_t> rec = catenary_line(kint, static_cast<const float*>(nullptr));
  const int32_t nseg = dynamic_line_segments(kint);
  int64_t n = 0;
  for (int32_t s = 1; s <= nseg; ++s) n += std::max(rec.segment_elements(s), 0);
  return nseg > 0 ? static_cast<int32_t>(std::min<int64_t>(n + 1, INT32_MAX)) : 0;
}

void prepare_dynamic_line_storage(DynamicMooringLine& d, const int32_t* kint, bool nodes,
                                  bool segments) {
  const int32_t n = d.line.elements();
  d.node_values.assign(nodes ? 10 * static_cast<size_t>(n) + 3 : 0, 0.0f);
  d.segment_values.clear();
  d.segment_start.clear();
  if (!segments) return;
  const CatenaryLineRecord<const int32_t> rec = catenary_line(kint, static_cast<const float*>(nullptr));
  const int32_t nseg = dynamic_line_segments(kint);
  int32_t first = 0;
  for (int32_t s = 1; s <= nseg; ++s) {
    d.segment_start.push_back(first);
    first += std::max(rec.segment_elements(s), 0);
  }
  // The line's own element count closes the last segment (the two agree for a line built from
  // this record).
  d.segment_start.push_back(n);
  d.segment_values.assign(nseg > 0 ? 10 * static_cast<size_t>(nseg - 1) + 2 : 0, 0.0f);
}

void store_dynamic_line_channels(DynamicMooringLine& d, const int32_t* kint,
                                 const ResultBuffer& rb, int32_t irow) {
  const DynamicLine& line = d.line;
  const CatenaryLineRecord<const int32_t> rec(kint, nullptr, 0);
  const bool broken = rec.has_failed();
  if (!d.node_values.empty()) {
    for (int32_t i = 0; i < line.nodes(); ++i)
      for (int32_t k = 0; k < 3; ++k)
        d.node_values[10 * static_cast<size_t>(i) + k] = static_cast<float>(line.position(i)[k]);
    exchange_result_run(kResultStore, d.node_values.data(),
                        static_cast<int32_t>(d.node_values.size()),
                        dynamic_line_node_code(d.element, 0, 1), kPositioningResponse, d.ib, irow,
                        rb.rows, rb.directory, rb.components, rb.width, rb.buffer);
  }
  if (!d.segment_values.empty()) {
    const int32_t nseg = static_cast<int32_t>(d.segment_start.size()) - 1;
    VORK_CHECK(nseg >= 1 && d.segment_start.back() == line.elements() &&
                   d.segment_values.size() == 10 * static_cast<size_t>(nseg - 1) + 2,
               "store_dynamic_line_channels", "segments", nseg, "elements", line.elements(),
               "values", d.segment_values.size());
    for (int32_t s = 0; s < nseg; ++s) {
      const int32_t lo = std::min(d.segment_start[static_cast<size_t>(s)], line.elements() - 1);
      const int32_t hi = std::max(d.segment_start[static_cast<size_t>(s) + 1] - 1, lo);
      d.segment_values[10 * static_cast<size_t>(s)] =
          broken ? 0.0f : static_cast<float>(line.tension(lo));
      d.segment_values[10 * static_cast<size_t>(s) + 1] =
          broken ? 0.0f : static_cast<float>(line.tension(std::min(hi, line.elements() - 1)));
    }
    exchange_result_run(kResultStore, d.segment_values.data(),
                        static_cast<int32_t>(d.segment_values.size()),
                        dynamic_line_segment_code(d.element, 1, kDynamicLineLowerEnd),
                        kPositioningResponse, d.ib, irow, rb.rows, rb.directory, rb.components,
                        rb.width, rb.buffer);
  }
}

}  // namespace vork
