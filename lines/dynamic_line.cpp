// A mooring line with its own dynamics, by lumped masses.
#include "lines/dynamic_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/checks.h"
#include "core/geometry.h"
#include "lines/catenary_closed_form.h"
#include "platform/fio/format.h"
#include "qob/dense_solve.h"

namespace vork {

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The cubic Hermite basis at s in [0, 1] over a step dt: h the weights of p0, dt v0, p1, dt v1
// for the place, d those of p0, v0, p1, v1 for the velocity.
void hermite(double s, double dt, double* h, double* d) {
  const double s2 = s * s, s3 = s2 * s;
  h[0] = 2 * s3 - 3 * s2 + 1;
  h[1] = s3 - 2 * s2 + s;
  h[2] = -2 * s3 + 3 * s2;
  h[3] = s3 - s2;
  d[0] = (6 * s2 - 6 * s) / dt;
  d[1] = 3 * s2 - 4 * s + 1;
  d[2] = -d[0];
  d[3] = 3 * s2 - 2 * s;
}

}  // namespace

void hermite_path(const double* p0, const double* v0, const double* p1, const double* v1,
                  double s, double dt, double* p, double* v) {
  double hb[4], db[4];
  hermite(s, dt, hb, db);
  for (int32_t j = 0; j < 3; ++j) {
    p[j] = hb[0] * p0[j] + hb[1] * dt * v0[j] + hb[2] * p1[j] + hb[3] * dt * v1[j];
    v[j] = db[0] * p0[j] + db[1] * v0[j] + db[2] * p1[j] + db[3] * v1[j];
  }
}

void predict_step_end(const double* p, const double* v, const double* v_before, double dt,
                      double* to, double* to_velocity) {
  for (int32_t j = 0; j < 3; ++j) {
    const double a = (v[j] - v_before[j]) / dt;
    to[j] = p[j] + dt * (v[j] + 0.5 * dt * a);
    to_velocity[j] = v[j] + dt * a;
  }
}

namespace {

std::string number(double v) {
  fio::Rec r;
  r.E(static_cast<float>(v), 11, 4);
  return std::string(r.str());
}

// Places node i of `r` at the horizontal distance px along the unit vector u from the anchor,
// py across it (to its left) and pz above the anchor.
void put_node(std::vector<double>& r, size_t i, const double* anchor, const double* u, double px,
              double py, double pz) {
  VORK_CHECK(3 * i + 2 < r.size(), "put_node", "node", i, "values", r.size());
  r[3 * i] = anchor[0] + px * u[0] - py * u[1];
  r[3 * i + 1] = anchor[1] + px * u[1] + py * u[0];
  r[3 * i + 2] = anchor[2] + pz;
}

// The horizontal unit vector from the anchor towards the fairlead (x along the global x axis
// when the fairlead stands above the anchor), into u; returns their horizontal distance [L].
double horizontal_direction(const double* anchor, const double* fairlead, double* u) {
  const double ex = fairlead[0] - anchor[0], ey = fairlead[1] - anchor[1];
  const double x = std::sqrt(ex * ex + ey * ey);
  u[0] = x > 0 ? ex / x : 1.0;
  u[1] = x > 0 ? ey / x : 0.0;
  return x;
}

// Fills `r` (3 (N + 1) values) with the nodes at the unstretched arc lengths `arc` (anchor 0) of
// the line resting on a flat seabed at the anchor's level below a fairlead above it: the elastic
// catenary in closed form of the mean weight w [F/L] and the stiffness ea [F] (the line's length
// over its compliance), each node where the part of the line from the anchor to it ends under
// the fairlead's horizontal force and its vertical force less the weight beyond it. A line longer
// than the path from its anchor down the seabed and up to its fairlead needs (its horizontal
// force nil) hangs straight down under its own weight from the fairlead to the seabed, where the
// rest lies slack in a bight to the left of the anchor-fairlead line: an arc of a circle from the
// anchor to the point below the fairlead. False (r untouched) where the fairlead is not above the
// anchor or the closed form does not meet the span.
bool grounded_start(const double* anchor, const double* fairlead, const std::vector<double>& arc,
                    double w, double ea, std::vector<double>& r) {
  VORK_CHECK(arc.size() >= 2 && r.size() == 3 * arc.size() && arc.front() == 0.0,
             "grounded_start", "nodes", arc.size(), "values", r.size());
  double u[2];
  const double x = horizontal_direction(anchor, fairlead, u), h = fairlead[2] - anchor[2];
  const double s = arc.back();
  if (!(h > 0.0) || !(w > 0.0) || !(ea > 0.0)) return false;
  const ClosedFormCatenary line{s, w, ea, true};
  ClosedFormState st;
  const int32_t status = closed_form_given_distance(line, x, h, 0.0, 0.0, st);
  if (status == 0) {
    for (size_t i = 0; i < arc.size(); ++i) {
      // The part from the anchor to node i: the fairlead's horizontal force, the vertical force
      // less the weight of the line beyond the node; on the seabed where that is none.
      const double v = st.v - w * (s - arc[i]);
      double px = arc[i] * (1.0 + st.h / ea), pz = 0.0;
      if (v > 0.0 && arc[i] > 0.0) {
        double dx[2], dz[2];
        closed_form_span(ClosedFormCatenary{arc[i], w, ea, true}, st.h, v, px, pz, dx, dz);
      }
      put_node(r, i, anchor, u, px, 0.0, pz);
    }
    return true;
  }
  if (status != kClosedFormSlack) return false;
  // Slack: the hanging length ls stretches under its own weight to the height h,
  // ls (1 + w ls / (2 EA)) = h; the rest, lg, lies on the seabed along the arc of a circle of
  // chord x, half angle theta and radius R, sin(theta) / theta = x / lg, R = lg / (2 theta).
  const double ls = 2.0 * h / (1.0 + std::sqrt(1.0 + 2.0 * w * h / ea));
  const double lg = s - ls;
  if (!(lg > x)) return false;
  double lo = 0.0, hi = kPiD;
  for (int32_t it = 0; it < 100; ++it) {
    const double mid = 0.5 * (lo + hi);
    (std::sin(mid) / mid > x / lg ? lo : hi) = mid;
  }
  const double theta = 0.5 * (lo + hi), radius = lg / (2.0 * theta);
  for (size_t i = 0; i < arc.size(); ++i) {
    if (arc[i] <= lg) {
      const double a = arc[i] / radius - theta;
      put_node(r, i, anchor, u, 0.5 * x + radius * std::sin(a),
               radius * (std::cos(a) - std::cos(theta)), 0.0);
    } else {
      const double sh = arc[i] - lg;  // from the seabed up
      put_node(r, i, anchor, u, x, 0.0, sh * (1.0 + 0.5 * w * sh / ea));
    }
  }
  return true;
}

// Fills `r` with the nodes at the unstretched arc lengths `arc` (anchor 0) of the elastic
// catenary of weight w [F/L] and stiffness ea [F] hanging free between the anchor and the
// fairlead: the closed form without floor contact from the lower end up, each node where the
// part of the line from the lower end to it ends under the upper end's horizontal force and its
// vertical force less the weight beyond the node. Ends level to within a millionth of the length
// are solved as if the upper stood that much higher (a start shape, which the settling or the
// first steps correct). Straight along the chord where the line is no longer than the distance
// between its ends or the closed form meets no span.
void hanging_start(const double* anchor, const double* fairlead, const std::vector<double>& arc,
                   double w, double ea, std::vector<double>& r) {
  VORK_CHECK(arc.size() >= 2 && r.size() == 3 * arc.size() && arc.front() == 0.0,
             "hanging_start", "nodes", arc.size(), "values", r.size());
  double u[2];
  const double x = horizontal_direction(anchor, fairlead, u), h = fairlead[2] - anchor[2];
  const double s = arc.back();
  const bool up = h >= 0.0;  // the anchor is the lower end
  const double z = std::max(std::fabs(h), 1.0e-6 * s);
  ClosedFormState st;
  const bool hangs = w > 0.0 && ea > 0.0 && x > 0.0 && s > std::hypot(x, h) * (1.0 + 1.0e-9) &&
                     closed_form_given_distance(ClosedFormCatenary{s, w, ea, false}, x, z, 0.0,
                                                0.0, st) == 0;
  for (size_t i = 0; i < arc.size(); ++i) {
    if (!hangs) {
      put_node(r, i, anchor, u, x * arc[i] / s, 0.0, h * arc[i] / s);
      continue;
    }
    const double a = up ? arc[i] : s - arc[i];  // from the lower end
    double px = 0.0, pz = 0.0, dx[2], dz[2];
    if (a > 0.0)
      closed_form_span(ClosedFormCatenary{a, w, ea, false}, st.h, st.v - w * (s - a), px, pz, dx,
                       dz);
    if (up)
      put_node(r, i, anchor, u, px, 0.0, pz);
    else
      put_node(r, i, anchor, u, x - px, 0.0, h + pz);
  }
}

// Whether a segment's elongation curve has two points or more of increasing strain and force
// from (0, 0).
bool curve_reads(const DynamicLineSegment& g) {
  const std::vector<double>& e = g.curve_strain;
  const std::vector<double>& t = g.curve_tension;
  if (e.size() < 2 || e.size() != t.size() || e[0] != 0.0 || t[0] != 0.0) return false;
  for (size_t k = 1; k < e.size(); ++k)
    if (!(e[k] > e[k - 1]) || !(t[k] > t[k - 1]) || !std::isfinite(e[k] + t[k])) return false;
  return true;
}

// The integral of spherical_buoyancy_fraction over the height z of the sphere's lowest point
// [L], from the constant that makes it z + R for a sphere wholly under water and 0 for one wholly
// out of it: a buoy of net buoyancy F has the potential -F times it.
double spherical_buoyancy_work(double z, double radius) {
  const double u = z + radius;  // the centre's height
  if (u <= -radius) return u;
  if (u >= radius) return 0.0;
  // From u = -R: int (2 R^3 - 3 R^2 u + u^3) / (4 R^3) du, which is 4 R^4 / (4 R^3) = R up to
  // u = R.
  auto q = [radius](double x) {
    return radius * radius * radius * 2.0 * x - 1.5 * radius * radius * x * x + 0.25 * x * x * x * x;
  };
  return -radius + (q(u) - q(-radius)) / (4.0 * radius * radius * radius);
}

}  // namespace

double spherical_buoyancy_fraction(double z, double radius, double* slope) {
  VORK_CHECK(radius > 0.0, "spherical_buoyancy_fraction", "radius", radius);
  const double u = z + radius;  // the centre's height
  if (slope) *slope = 0.0;
  if (u <= -radius) return 1.0;
  if (u >= radius) return 0.0;
  const double r3 = 4.0 * radius * radius * radius;
  if (slope) *slope = -3.0 * (radius - u) * (radius + u) / r3;
  return (radius - u) * (radius - u) * (2.0 * radius + u) / r3;
}

namespace {

// The elements of the line of `segments`, each segment checked: 0 with `message` naming the
// first that is missing or out of range.
int32_t segment_elements(const std::vector<DynamicLineSegment>& segments, std::string& message) {
  if (segments.empty()) {
    message = "it has no segments";
    return 0;
  }
  int32_t n = 0;
  for (size_t s = 0; s < segments.size(); ++s) {
    const DynamicLineSegment& g = segments[s];
    const std::string which = "segment " + std::to_string(s + 1);
    auto bad = [](double v) { return !(v > 0.0) || !std::isfinite(v); };
    if (bad(g.length)) message = which + " has no length";
    else if (g.elements < 1) message = which + " has no elements";
    else if (bad(g.diameter)) message = which + " has no diameter (its drag and added mass need one)";
    else if (bad(g.mass)) message = which + " has no mass per unit length";
    else if (g.curve_strain.empty() && bad(g.ea)) message = which + " has no axial stiffness EA";
    else if (!g.curve_strain.empty() && !curve_reads(g))
      message = which + " has an elongation curve that does not start at (0, 0) or does not "
                        "increase in strain and force";
    else if (!std::isfinite(g.weight) || !(g.axial_damping >= 0.0) ||
             !(g.axial_damping <= kLargestAxialDamping) || g.cdn < 0.0 || g.cdt < 0.0 ||
             !(g.can >= 0.0) || !(g.cat >= 0.0) || !std::isfinite(g.can + g.cat) ||
             !(g.friction >= 0.0) || !std::isfinite(g.friction))
      message = which +
                " has a weight, damping, drag, added-mass or friction coefficient out of range";
    if (!message.empty()) return 0;
    n += g.elements;
  }
  return n;
}

}  // namespace

// What the steps of build() hand on to each other besides the line's own arrays.
struct DynamicLine::Lumping {
  bool seabed = false;               // the environment has a seabed
  std::vector<double> arc;           // per node: unstretched length from the anchor [L]
  // Per node: half the lengths of its elements [L] and half their diameters times lengths
  // [L**2], for the friction's mean and a point's seabed spring.
  std::vector<double> node_length, node_diameter;
  // Per node: the largest slope of its buoy tables [F/L], a vertical spring for the sub-step.
  std::vector<double> table_slope;
  double weight_sum = 0.0;           // the line's submerged weight [F]
  double zeta = 0.0;                 // the largest axial damping ratio of a segment [-]
};

bool DynamicLine::build(const std::vector<DynamicLineSegment>& segments,
                        const std::vector<DynamicLinePoint>& points,
                        const DynamicLineEnvironment& env, const double* anchor,
                        const double* fairlead, const std::vector<double>& start,
                        std::string& message, bool anchor_fixed, bool fairlead_prescribed) {
  message.clear();
  const int32_t n = segment_elements(segments, message);
  if (n == 0) return false;
  n_ = n;
  anchor_fixed_ = anchor_fixed;
  fairlead_prescribed_ = fairlead_prescribed;
  env_ = env;
  Lumping lump;
  size_arrays(lump);
  lump.seabed = env.seabed_level > -1.0e29;
  if (!place_seabed(lump.seabed, message)) return false;
  lump_elements(segments, lump);
  if (!add_points(points, lump, message)) return false;
  if (!choose_substep(lump, message)) return false;
  if (!place_start(start, anchor, fairlead, lump, message)) return false;
  evaluate_forces();
  return true;
}

void DynamicLine::size_arrays(Lumping& lump) {
  uc_.clear();
  const size_t ne = static_cast<size_t>(n_), nn = ne + 1;
  for (auto* v : {&l0_, &ea_, &ca_, &cs_, &dn_, &dt_, &t_, &wfk_, &wcn_, &wct_}) v->assign(ne, 0.0);
  since_slack_.assign(ne, kSnapSubsteps);
  waves_ = false;
  for (auto* v : {&m_, &an_, &at_, &fz_, &kb_, &cb_, &mu_, &nf_}) v->assign(nn, 0.0);
  for (auto* v : {&lump.arc, &lump.node_length, &lump.node_diameter, &lump.table_slope})
    v->assign(nn, 0.0);
  has_friction_ = false;
  for (auto* v : {&r_, &v_, &f_}) v->assign(3 * nn, 0.0);
}

bool DynamicLine::place_seabed(bool seabed, std::string& message) {
  const DynamicLineEnvironment& env = env_;
  if (seabed && !(std::fabs(env.seabed_slope) < kHalfPiD)) {
    message = "its seabed slope is not below 90 degrees";
    return false;
  }
  const double dl = std::hypot(env.seabed_direction[0], env.seabed_direction[1]);
  const double ux = dl > 0.0 ? env.seabed_direction[0] / dl : 1.0;
  const double uy = dl > 0.0 ? env.seabed_direction[1] / dl : 0.0;
  const double sn = std::sin(env.seabed_slope), cs = std::cos(env.seabed_slope);
  sn_[0] = -sn * ux;
  sn_[1] = -sn * uy;
  sn_[2] = cs;
  sd_ = -(sn_[0] * env.seabed_origin[0] + sn_[1] * env.seabed_origin[1] +
          sn_[2] * (seabed ? env.seabed_level : 0.0));
  return true;
}

int32_t DynamicLine::add_curve(const DynamicLineSegment& g, double& ea) {
  if (g.curve_strain.empty()) return -1;
  const int32_t curve = static_cast<int32_t>(curve_first_.size());
  curve_first_.push_back(static_cast<int32_t>(curve_eps_.size()));
  curve_count_.push_back(static_cast<int32_t>(g.curve_strain.size()));
  curve_eps_.insert(curve_eps_.end(), g.curve_strain.begin(), g.curve_strain.end());
  curve_t_.insert(curve_t_.end(), g.curve_tension.begin(), g.curve_tension.end());
  ea = 0.0;
  for (size_t k = 1; k < g.curve_strain.size(); ++k)
    ea = std::max(ea, (g.curve_tension[k] - g.curve_tension[k - 1]) /
                          (g.curve_strain[k] - g.curve_strain[k - 1]));
  return curve;
}

void DynamicLine::lump_elements(const std::vector<DynamicLineSegment>& segments, Lumping& lump) {
  const DynamicLineEnvironment& env = env_;
  const bool seabed = lump.seabed;
  std::vector<double>& arc = lump.arc;
  size_t e = 0;
  curve_of_.assign(static_cast<size_t>(n_), -1);
  for (auto* v : {&curve_first_, &curve_count_}) v->clear();
  curve_eps_.clear();
  curve_t_.clear();
  for (const DynamicLineSegment& g : segments) {
    const double l0 = g.length / g.elements, area = 0.25 * kPiD * g.diameter * g.diameter;
    double ea = g.ea;
    const int32_t curve = add_curve(g, ea);
    for (int32_t k = 0; k < g.elements; ++k, ++e) {
      l0_[e] = l0;
      ea_[e] = ea;
      curve_of_[e] = curve;
      // Critical for half the element's mass (with its added mass along it) on its spring.
      const double critical = std::sqrt(2.0 * ea * (g.mass + g.cat * env.density * area));
      ca_[e] = g.axial_damping * l0 * critical;
      cs_[e] = std::max(kSnapDamping - g.axial_damping, 0.0) * l0 * critical;
      dn_[e] = 0.5 * env.density * g.cdn * g.diameter * l0;
      dt_[e] = 0.5 * env.density * g.cdt * g.diameter * l0;
      wfk_[e] = env.density * area * l0;
      wcn_[e] = g.can * wfk_[e];
      wct_[e] = g.cat * wfk_[e];
      arc[e + 1] = arc[e] + l0;
      for (size_t i : {e, e + 1}) {
        m_[i] += 0.5 * g.mass * l0;
        an_[i] += 0.5 * g.can * env.density * area * l0;
        at_[i] += 0.5 * g.cat * env.density * area * l0;
        fz_[i] -= 0.5 * g.weight * l0;
        mu_[i] += 0.5 * g.friction * l0;
        lump.node_length[i] += 0.5 * l0;
        lump.node_diameter[i] += 0.5 * g.diameter * l0;
        // The seabed spring sinks the line by the fraction of its diameter under its weight
        // (its weight in air where it floats).
        const double w = g.weight > 0.0 ? g.weight : g.mass * env.gravity;
        if (seabed) kb_[i] += 0.5 * w / (env.seabed_penetration * g.diameter) * l0;
      }
    }
    lump.weight_sum += g.weight * g.length;
    lump.zeta = std::max(lump.zeta, g.axial_damping);
  }
  for (size_t i = 0; i < arc.size(); ++i) {
    mu_[i] = lump.node_length[i] > 0.0 ? mu_[i] / lump.node_length[i] : 0.0;
    if (seabed && mu_[i] > 0.0) has_friction_ = true;
  }
}

bool DynamicLine::add_points(const std::vector<DynamicLinePoint>& points, Lumping& lump,
                             std::string& message) {
  const DynamicLineEnvironment& env = env_;
  for (auto* v : {&tab_node_, &tab_first_, &tab_count_, &sphere_node_}) v->clear();
  tab_z_.clear();
  tab_f_.clear();
  sphere_force_.clear();
  sphere_radius_.clear();
  std::vector<double>& table_slope = lump.table_slope;
  for (const DynamicLinePoint& p : points) {
    const std::string which = "a buoy or clump weight at node " + std::to_string(p.node);
    if (p.node < 0 || p.node > n_ || !(p.mass >= 0.0) || !(p.added_mass >= 0.0) ||
        !std::isfinite(p.mass + p.added_mass) || !std::isfinite(p.net_buoyancy)) {
      message = which + " is outside the line's nodes 0 to " + std::to_string(n_) +
                " or has no mass";
      return false;
    }
    const size_t k = static_cast<size_t>(p.node);
    m_[k] += p.mass;
    an_[k] += p.added_mass;
    at_[k] += p.added_mass;
    if (!(p.volume >= 0.0) || !std::isfinite(p.volume)) {
      message = which + " has a volume out of range";
      return false;
    }
    // The seabed carries the point's weight in water with the line's own at its node, sunk by
    // the same fraction of the line's diameter.
    double down = -p.net_buoyancy;
    for (double f : p.forces) down = std::max(down, -f);
    if (lump.seabed && down > 0.0 && lump.node_length[k] > 0.0)
      kb_[k] += down / (env.seabed_penetration * lump.node_diameter[k] / lump.node_length[k]);
    if (p.heights.empty() && p.volume > 0.0 && p.net_buoyancy > 0.0) {
      const double radius = std::cbrt(0.75 * p.volume / kPi);
      sphere_node_.push_back(p.node);
      sphere_force_.push_back(p.net_buoyancy);
      sphere_radius_.push_back(radius);
      // Its steepest slope, at the sphere's middle in the surface: 3 F / (4 R).
      table_slope[k] += 0.75 * p.net_buoyancy / radius;
      continue;
    }
    if (p.heights.empty()) {
      fz_[k] += p.net_buoyancy;
      continue;
    }
    const size_t np = p.heights.size();
    bool ok = np == p.forces.size();
    for (size_t j = 0; ok && j < np; ++j)
      ok = std::isfinite(p.heights[j]) && std::isfinite(p.forces[j]) &&
           (j == 0 || p.heights[j] < p.heights[j - 1]);
    if (!ok) {
      message = which + " has a buoyancy table whose heights do not decrease or whose values "
                        "are no numbers";
      return false;
    }
    tab_node_.push_back(p.node);
    tab_first_.push_back(static_cast<int32_t>(tab_z_.size()));
    tab_count_.push_back(static_cast<int32_t>(np));
    tab_z_.insert(tab_z_.end(), p.heights.begin(), p.heights.end());
    tab_f_.insert(tab_f_.end(), p.forces.begin(), p.forces.end());
    double steepest = 0.0;
    for (size_t j = 1; j < np; ++j)
      steepest = std::max(steepest, std::fabs((p.forces[j] - p.forces[j - 1]) /
                                              (p.heights[j] - p.heights[j - 1])));
    table_slope[k] += steepest;
  }
  return true;
}

bool DynamicLine::choose_substep(const Lumping& lump, std::string& message) {
  const DynamicLineEnvironment& env = env_;
  const size_t ne = static_cast<size_t>(n_), nn = ne + 1;
  // The stable sub-step: for each node the largest eigenvalue bound of its row (Gershgorin),
  // the axial springs of its elements and the seabed spring on its lightest mass.
  double omega2 = 0.0;
  for (size_t i = 0; i < nn; ++i) {
    if (lump.seabed) cb_[i] = env.seabed_damping * 2.0 * std::sqrt(kb_[i] * (m_[i] + an_[i]));
    double k = kb_[i] + lump.table_slope[i];
    if (i > 0) k += 2.0 * ea_[i - 1] / l0_[i - 1];
    if (i < ne) k += 2.0 * ea_[i] / l0_[i];
    omega2 = std::max(omega2, k / (m_[i] + std::min(an_[i], at_[i])));
  }
  il0_.assign(ne, 0.0);
  for (size_t k = 0; k < ne; ++k) il0_[k] = 1.0 / l0_[k];
  inn_.assign(nn, 0.0);
  itt_.assign(nn, 0.0);
  for (size_t i = 0; i < nn; ++i) {
    inn_[i] = m_[i] + an_[i] > 0.0 ? 1.0 / (m_[i] + an_[i]) : 0.0;
    itt_[i] = m_[i] + at_[i] > 0.0 ? 1.0 / (m_[i] + at_[i]) : 0.0;
  }
  // The highest mode of a chain of equal elements stretches every element against its
  // neighbours: its damping ratio is sqrt 2 times an element's.
  const double zh = std::sqrt(2.0) * lump.zeta;
  substep_ = kStabilityFactor * 2.0 / std::sqrt(omega2) * (std::sqrt(1.0 + zh * zh) - zh);
  if (!(substep_ >= kSmallestSubstep)) {
    message = "its stable sub-step would be" + number(substep_) + " s, below" +
              number(kSmallestSubstep) + " s: lengthen its elements (fewer per segment)";
    return false;
  }
  return true;
}

bool DynamicLine::place_start(const std::vector<double>& start, const double* anchor,
                              const double* fairlead, const Lumping& lump, std::string& message) {
  const DynamicLineEnvironment& env = env_;
  const bool seabed = lump.seabed;
  const std::vector<double>& arc = lump.arc;
  const size_t ne = static_cast<size_t>(n_), nn = ne + 1;
  if (start.size() == 3 * nn) {
    r_ = start;
  } else if (!start.empty()) {
    message = "its start shape gives " + std::to_string(start.size() / 3) + " nodes for " +
              std::to_string(nn);
    return false;
  } else {
    const double w = lump.weight_sum / arc.back();
    const bool grounded = seabed && std::fabs(anchor[2] - env.seabed_level) <= 1.0e-6 * arc.back();
    double compliance = 0.0;  // [L/F]
    for (size_t k = 0; k < ne; ++k) compliance += l0_[k] / ea_[k];
    if (!(grounded && grounded_start(anchor, fairlead, arc, w, arc.back() / compliance, r_)))
      hanging_start(anchor, fairlead, arc, w, arc.back() / compliance, r_);
    // On a sloping seabed the catenary lies through it: its nodes there are put on it (lifted),
    // and the part it laid level at the anchor follows the seabed.
    if (seabed && env.seabed_slope != 0.0)
      for (size_t i = 0; i < nn; ++i) {
        const double pen = penetration(i);
        if (pen > 0.0 || (grounded && r_[3 * i + 2] == anchor[2]))
          r_[3 * i + 2] += pen / sn_[2];
      }
  }
  for (int32_t j = 0; j < 3; ++j) {
    r_[j] = anchor[j];
    r_[3 * ne + j] = fairlead[j];
  }
  return true;
}

void DynamicLine::evaluate_forces() {
  const size_t nn = static_cast<size_t>(n_) + 1;
  for (size_t i = 0; i < nn; ++i) {
    f_[3 * i] = 0.0;
    f_[3 * i + 1] = 0.0;
    f_[3 * i + 2] = fz_[i];
  }
  if (load_.size() == 3 * nn)
    for (size_t k = 0; k < 3 * nn; ++k) f_[k] += load_[k];
  for (size_t p = 0; p < tab_node_.size(); ++p) {
    const size_t i = static_cast<size_t>(tab_node_[p]);
    f_[3 * i + 2] += point_force(p, r_[3 * i + 2]);
  }
  for (size_t p = 0; p < sphere_node_.size(); ++p) {
    const size_t i = static_cast<size_t>(sphere_node_[p]);
    f_[3 * i + 2] += sphere_force_[p] * spherical_buoyancy_fraction(r_[3 * i + 2], sphere_radius_[p]);
  }
  // The current of element e at u + us e: the environment's for every element (us 0), or each
  // element's own.
  const double* u = uc_.empty() ? env_.current : uc_.data();
  const size_t us = uc_.empty() ? 0 : 3;
  for (size_t e = 0; e < static_cast<size_t>(n_); ++e) {
    const double* ra = &r_[3 * e];
    const double* va = &v_[3 * e];
    double* fa = &f_[3 * e];
    double q[3] = {ra[3] - ra[0], ra[4] - ra[1], ra[5] - ra[2]};
    const double len = std::sqrt(dot(q, q));
    const double il = len > 0.0 ? 1.0 / len : 0.0;
    q[0] *= il, q[1] *= il, q[2] *= il;
    const double dv[3] = {va[3] - va[0], va[4] - va[1], va[5] - va[2]};
    const double strain = len * il0_[e] - 1.0;
    double t = 0.0;
    if (strain > 0.0) {
      const double te = curve_of_[e] < 0 ? ea_[e] * strain : axial_force(e, strain);
      // Up to the least damping for kSnapSubsteps evaluations after the element was slack.
      const double c = since_slack_[e] < kSnapSubsteps ? ca_[e] + snap_ * cs_[e] : ca_[e];
      if (since_slack_[e] < kSnapSubsteps) ++since_slack_[e];
      t = std::max(te + c * dot(q, dv) * il0_[e], 0.0);
    } else {
      since_slack_[e] = 0;
    }
    t_[e] = t;
    // Drag on the velocity relative to the current at the element's middle, half to each node.
    const double* ue = u + us * e;
    double vr[3] = {ue[0] - 0.5 * (va[0] + va[3]), ue[1] - 0.5 * (va[1] + va[4]),
                    ue[2] - 0.5 * (va[2] + va[5])};
    if (waves_) add_wave_inertia(e, q, vr);
    const double vt = dot(vr, q);
    const double vn[3] = {vr[0] - vt * q[0], vr[1] - vt * q[1], vr[2] - vt * q[2]};
    const double cn = 0.5 * dn_[e] * std::sqrt(dot(vn, vn)), ct = 0.5 * dt_[e] * std::fabs(vt) * vt;
    for (int32_t j = 0; j < 3; ++j) {
      const double d = cn * vn[j] + ct * q[j];
      fa[j] += t * q[j] + d;
      fa[3 + j] += d - t * q[j];
    }
  }
  if (env_.seabed_level > -1.0e29)
    for (size_t i = 0; i < nn; ++i) {
      // Along the seabed's normal: its spring on the penetration, its damper on the velocity.
      const double pen = penetration(i);
      const double* v = &v_[3 * i];
      const double vn = sn_[0] * v[0] + sn_[1] * v[1] + sn_[2] * v[2];
      const double contact = pen > 0.0 ? std::max(kb_[i] * pen - cb_[i] * vn, 0.0) : 0.0;
      f_[3 * i] += contact * sn_[0];
      f_[3 * i + 1] += contact * sn_[1];
      f_[3 * i + 2] += contact * sn_[2];
      nf_[i] = contact;
    }
  // The fairlead node's share: its force less the top element's pull.
  const double* ra = &r_[3 * (nn - 2)];
  double q[3] = {ra[3] - ra[0], ra[4] - ra[1], ra[5] - ra[2]};
  const double len = std::sqrt(dot(q, q));
  const double t = len > 0.0 ? t_[nn - 2] / len : 0.0;
  for (int32_t j = 0; j < 3; ++j) fair_share_[j] = f_[3 * (nn - 1) + j] + t * q[j];
}

void DynamicLine::add_wave_inertia(size_t e, const double* q, double* vr) {
  const double* wa = &wn_[6 * e];
  const double* wb = wa + 6;
  double aw[3];
  for (int32_t j = 0; j < 3; ++j) {
    vr[j] += 0.5 * (wa[j] + wb[j]);
    aw[j] = 0.5 * (wa[3 + j] + wb[3 + j]);
  }
  const double at = dot(aw, q);
  double* fa = &f_[3 * e];
  for (int32_t j = 0; j < 3; ++j) {
    const double fi = 0.5 * (wfk_[e] * aw[j] + wcn_[e] * (aw[j] - at * q[j]) + wct_[e] * at * q[j]);
    fa[j] += fi;
    fa[3 + j] += fi;
  }
}

void DynamicLine::set_step_waves(const double* start, const double* end) {
  waves_ = start != nullptr && end != nullptr;
  if (!waves_) return;
  const size_t n = 6 * (static_cast<size_t>(n_) + 1);
  w0_.assign(start, start + n);
  w1_.assign(end, end + n);
  wn_.assign(start, start + n);
}

void DynamicLine::waves_at(double s, double dt) {
  // The nodes' water motion at s in [0, 1] of the step, on the Hermite path between its ends.
  double hb[4], db[4];
  hermite(s, dt, hb, db);
  const size_t nn = static_cast<size_t>(n_) + 1;
  for (size_t i = 0; i < nn; ++i) {
    const double* a = &w0_[6 * i];
    const double* b = &w1_[6 * i];
    double* w = &wn_[6 * i];
    for (int32_t j = 0; j < 3; ++j) {
      w[j] = hb[0] * a[j] + hb[1] * dt * a[3 + j] + hb[2] * b[j] + hb[3] * dt * b[3 + j];
      w[3 + j] = db[0] * a[j] + db[1] * a[3 + j] + db[2] * b[j] + db[3] * b[3 + j];
    }
  }
}

bool DynamicLine::set_element_currents(const std::vector<double>& u) {
  if (!u.empty() && u.size() != 3 * static_cast<size_t>(n_)) return false;
  for (double c : u)
    if (!std::isfinite(c)) return false;
  uc_ = u;
  return true;
}

double DynamicLine::fairlead_tension() const {
  const double* f = &f_[3 * static_cast<size_t>(n_)];
  return std::sqrt(dot(f, f));
}

void DynamicLine::accelerate(double h, bool friction) {
  const int32_t n = n_;
  const bool sliding = friction && has_friction_;
  const bool seabed = env_.seabed_level > -1.0e29;
  const double vf2 = env_.friction_velocity * env_.friction_velocity;
  for (int32_t i = 0; i <= n; ++i) {
    if (!node_free(i)) continue;
    const size_t a = 3 * static_cast<size_t>(i > 0 ? i - 1 : 0);
    const size_t b = 3 * static_cast<size_t>(i < n ? i + 1 : n);
    double q[3] = {r_[b] - r_[a], r_[b + 1] - r_[a + 1], r_[b + 2] - r_[a + 2]};
    const double len = std::sqrt(dot(q, q));
    const double il = len > 0.0 ? 1.0 / len : 0.0;
    q[0] *= il, q[1] *= il, q[2] *= il;
    const size_t k = static_cast<size_t>(i);
    const double* f = &f_[3 * k];
    const double ft = dot(f, q);
    const double inn = inn_[k], intt = itt_[k];
    double* v = &v_[3 * k];
    double* r = &r_[3 * k];
    // Seabed friction on the velocity along the seabed, taken implicitly: with c = mu N /
    // sqrt(|v_t|^2 + vf^2) at the velocity the sub-step starts from, the new velocity solves
    // (I + h c A P) v = v*, A the node's inverse inertia, P the projection on the seabed's plane
    // and v* the velocity the other forces give. With A = inn I + (itt - inn) q q^T it is
    // D + u' p^T, D = I + h c inn P (whose inverse is I - beta P), u' = h c (itt - inn) q and
    // p = P q: Sherman-Morrison.
    double vt2 = 0.0;
    if (sliding) {
      const double vn = dot(v, sn_);
      vt2 = std::max(dot(v, v) - vn * vn, 0.0);
    }
    for (int32_t j = 0; j < 3; ++j) v[j] += h * ((f[j] - ft * q[j]) * inn + ft * q[j] * intt);
    if (seabed) {
      // The seabed's spring and damper taken at the new velocity: with its explicit contact
      // force N0 (evaluate_forces) taken back out of v*, the force N = max(0, k d - c n . v)
      // on the new velocity v = v* + h N a (a = A n) is N = (k d - c n . v*) / (1 + h c n . a).
      const double pen = penetration(k);
      if (pen > 0.0) {
        const double qn = dot(q, sn_);
        double a[3];
        for (int32_t j = 0; j < 3; ++j) {
          a[j] = sn_[j] * inn + (intt - inn) * qn * q[j];
          v[j] -= h * nf_[k] * a[j];
        }
        const double an = dot(a, sn_);
        const double n =
            std::max((kb_[k] * pen - cb_[k] * dot(v, sn_)) / (1.0 + h * cb_[k] * an), 0.0);
        for (int32_t j = 0; j < 3; ++j) v[j] += h * n * a[j];
        nf_[k] = n;
      }
    }
    const double c = sliding && nf_[k] > 0.0 ? mu_[k] * nf_[k] / std::sqrt(vt2 + vf2) : 0.0;
    if (c > 0.0) {
      const double hc = h * c, beta = hc * inn / (1.0 + hc * inn), g = hc * (intt - inn);
      const double vn = dot(v, sn_), qn = dot(q, sn_);
      double w[3], u[3], p[3];
      for (int32_t j = 0; j < 3; ++j) {
        w[j] = v[j] - beta * (v[j] - vn * sn_[j]);            // D^-1 v*
        u[j] = g * (q[j] - beta * (q[j] - qn * sn_[j]));      // D^-1 u'
        p[j] = q[j] - qn * sn_[j];
      }
      const double s = dot(p, w) / (1.0 + dot(p, u));
      for (int32_t j = 0; j < 3; ++j) v[j] = w[j] - u[j] * s;
    }
    for (int32_t j = 0; j < 3; ++j) r[j] += h * v[j];
  }
}

void DynamicLine::substep(double h) {
  // step() divides its step into sub-steps up to a billionth above the stable one.
  VORK_CHECK(h > 0.0 && h <= substep_ * (1.0 + 1.0e-9), "DynamicLine::substep", "h", h,
             "stable_substep", substep_);
  snap_ = h * h / (substep_ * substep_);
  evaluate_forces();
  accelerate(h);
  if (fairlead_prescribed_)
    for (int32_t j = 0; j < 3; ++j)
      r_[3 * static_cast<size_t>(n_) + j] += h * v_[3 * static_cast<size_t>(n_) + j];
}

void DynamicLine::step(double dt, const double* fairlead, const double* velocity,
                       double* mean_force, double* mean_place) {
  if (!(dt > 0.0)) return;
  const int32_t m = std::max(1, static_cast<int32_t>(std::ceil(dt / substep_ - 1.0e-9)));
  const double h = dt / m;
  snap_ = h * h / (substep_ * substep_);
  if (!fairlead_prescribed_) {
    for (int32_t s = 0; s < m; ++s) {
      if (waves_) waves_at(static_cast<double>(s) / m, dt);
      substep(h);
    }
    if (waves_) std::copy(w1_.begin(), w1_.end(), wn_.begin());
    return;
  }
  double* top = &r_[3 * static_cast<size_t>(n_)];
  double* vtop = &v_[3 * static_cast<size_t>(n_)];
  // The Hermite path p(s) = h00 p0 + h10 dt v0 + h01 p1 + h11 dt v1 over s = t / dt in [0, 1]:
  // its place and velocity at each sub-step's start, the line's forces evaluated there.
  const double p0[3] = {top[0], top[1], top[2]}, v0[3] = {vtop[0], vtop[1], vtop[2]};
  const bool means = mean_force && mean_place;
  if (means)
    for (int32_t j = 0; j < 3; ++j) mean_force[j] = mean_place[j] = 0.0;
  for (int32_t s = 0; s < m; ++s) {
    if (s > 0) hermite_path(p0, v0, fairlead, velocity, static_cast<double>(s) / m, dt, top, vtop);
    if (waves_) waves_at(static_cast<double>(s) / m, dt);
    evaluate_forces();
    accelerate(h);
    if (means) {
      // The force held over the sub-step, the place at its middle (the path's mean to h^2).
      double next[3], vnext[3];
      hermite_path(p0, v0, fairlead, velocity, static_cast<double>(s + 1) / m, dt, next, vnext);
      for (int32_t j = 0; j < 3; ++j) {
        mean_force[j] += f_[3 * static_cast<size_t>(n_) + j] / m;
        mean_place[j] += 0.5 * (top[j] + next[j]) / m;
      }
    }
  }
  if (waves_) std::copy(w1_.begin(), w1_.end(), wn_.begin());
  for (int32_t j = 0; j < 3; ++j) {
    top[j] = fairlead[j];
    vtop[j] = velocity[j];
  }
}

void DynamicLine::fairlead_force(const double* fairlead, double* force) const {
  VORK_CHECK(n_ >= 1 && fairlead && force, "DynamicLine::fairlead_force", "elements", n_);
  const size_t e = static_cast<size_t>(n_ - 1);
  const double* ra = &r_[3 * e];
  double q[3] = {fairlead[0] - ra[0], fairlead[1] - ra[1], fairlead[2] - ra[2]};
  const double len = std::sqrt(dot(q, q));
  const double il = len > 0.0 ? 1.0 / len : 0.0;
  const double dv[3] = {v_[3 * e + 3] - v_[3 * e], v_[3 * e + 4] - v_[3 * e + 1],
                        v_[3 * e + 5] - v_[3 * e + 2]};
  q[0] *= il, q[1] *= il, q[2] *= il;
  const double strain = len / l0_[e] - 1.0;
  const double t =
      strain > 0.0 ? std::max(axial_force(e, strain) + ca_[e] * dot(q, dv) / l0_[e], 0.0) : 0.0;
  for (int32_t j = 0; j < 3; ++j) force[j] = fair_share_[j] - t * q[j];
}

double DynamicLine::point_force(size_t p, double z, double* slope) const {
  VORK_CHECK(p < tab_node_.size(), "DynamicLine::point_force", "table", p, "tables",
             tab_node_.size());
  const double* hz = &tab_z_[static_cast<size_t>(tab_first_[p])];
  const double* fz = &tab_f_[static_cast<size_t>(tab_first_[p])];
  const int32_t np = tab_count_[p];
  if (slope) *slope = 0.0;
  if (z >= hz[0]) return fz[0];
  for (int32_t j = 1; j < np; ++j) {
    if (z < hz[j]) continue;
    const double g = (fz[j] - fz[j - 1]) / (hz[j] - hz[j - 1]);
    if (slope) *slope = g;
    return fz[j - 1] + g * (z - hz[j - 1]);
  }
  return fz[np - 1];
}

double DynamicLine::point_work(size_t p, double z) const {
  const double* hz = &tab_z_[static_cast<size_t>(tab_first_[p])];
  const double* fz = &tab_f_[static_cast<size_t>(tab_first_[p])];
  const int32_t np = tab_count_[p];
  if (z >= hz[0]) return fz[0] * (z - hz[0]);
  // Downwards from the first height, through the table's intervals, then the last value held.
  double w = 0.0;
  for (int32_t j = 1; j < np; ++j) {
    const double lo = std::max(z, hz[j]);
    const double f_lo = point_force(p, lo);
    w -= 0.5 * (fz[j - 1] + f_lo) * (hz[j - 1] - lo);
    if (z >= hz[j]) return w;
  }
  return w + fz[np - 1] * (z - hz[np - 1]);
}

double DynamicLine::axial_force(size_t e, double strain, double* slope) const {
  VORK_CHECK(e < curve_of_.size(), "DynamicLine::axial_force", "element", e, "elements",
             curve_of_.size());
  if (curve_of_[e] < 0) {
    if (slope) *slope = ea_[e];
    return ea_[e] * strain;
  }
  const size_t c = static_cast<size_t>(curve_of_[e]);
  const double* ce = &curve_eps_[static_cast<size_t>(curve_first_[c])];
  const double* ct = &curve_t_[static_cast<size_t>(curve_first_[c])];
  const int32_t np = curve_count_[c];
  int32_t j = 1;
  while (j < np - 1 && strain > ce[j]) ++j;
  const double g = (ct[j] - ct[j - 1]) / (ce[j] - ce[j - 1]);
  if (slope) *slope = g;
  return ct[j - 1] + g * (strain - ce[j - 1]);
}

double DynamicLine::axial_work(size_t e, double strain) const {
  if (curve_of_[e] < 0) return 0.5 * ea_[e] * strain * strain * l0_[e];
  const size_t c = static_cast<size_t>(curve_of_[e]);
  const double* ce = &curve_eps_[static_cast<size_t>(curve_first_[c])];
  const double* ct = &curve_t_[static_cast<size_t>(curve_first_[c])];
  const int32_t np = curve_count_[c];
  double w = 0.0;
  for (int32_t j = 1; j < np; ++j) {
    const double hi = j == np - 1 ? strain : std::min(strain, ce[j]);
    w += 0.5 * (ct[j - 1] + axial_force(e, hi)) * (hi - ce[j - 1]);
    if (strain <= ce[j] || j == np - 1) break;
  }
  return w * l0_[e];
}

double DynamicLine::grounded_length() const {
  if (!(env_.seabed_level > -1.0e29)) return 0.0;
  double g = 0.0;
  for (int32_t i = 0; i <= n_; ++i) {
    if (!(penetration(static_cast<size_t>(i)) > 0.0)) continue;
    if (i > 0) g += 0.5 * l0_[static_cast<size_t>(i - 1)];
    if (i < n_) g += 0.5 * l0_[static_cast<size_t>(i)];
  }
  return g;
}

double DynamicLine::energy() const {
  double en = 0.0;
  for (int32_t i = 0; i <= n_; ++i) {
    const size_t k = static_cast<size_t>(i);
    const double* v = &v_[3 * k];
    const size_t a = 3 * static_cast<size_t>(i > 0 ? i - 1 : 0);
    const size_t b = 3 * static_cast<size_t>(i < n_ ? i + 1 : n_);
    double q[3] = {r_[b] - r_[a], r_[b + 1] - r_[a + 1], r_[b + 2] - r_[a + 2]};
    const double len = std::sqrt(dot(q, q));
    const double il = len > 0.0 ? 1.0 / len : 0.0;
    q[0] *= il, q[1] *= il, q[2] *= il;
    const double vt = dot(v, q), vv = dot(v, v);
    en += 0.5 * ((m_[k] + an_[k]) * (vv - vt * vt) + (m_[k] + at_[k]) * vt * vt);
    en -= fz_[k] * r_[3 * k + 2];
    const double pen = penetration(k);
    if (env_.seabed_level > -1.0e29 && pen > 0.0) en += 0.5 * kb_[k] * pen * pen;
  }
  if (load_.size() == r_.size())
    for (size_t k = 0; k < r_.size(); ++k) en -= load_[k] * r_[k];
  for (size_t p = 0; p < tab_node_.size(); ++p)
    en -= point_work(p, r_[3 * static_cast<size_t>(tab_node_[p]) + 2]);
  for (size_t p = 0; p < sphere_node_.size(); ++p)
    en -= sphere_force_[p] *
          spherical_buoyancy_work(r_[3 * static_cast<size_t>(sphere_node_[p]) + 2], sphere_radius_[p]);
  for (size_t e = 0; e < static_cast<size_t>(n_); ++e) {
    const double* ra = &r_[3 * e];
    const double d[3] = {ra[3] - ra[0], ra[4] - ra[1], ra[5] - ra[2]};
    const double stretch = std::sqrt(dot(d, d)) - l0_[e];
    if (stretch > 0.0) en += axial_work(e, stretch / l0_[e]);
  }
  return en;
}

bool DynamicLine::settle(int32_t max_iterations) {
  rests_in_still_water_ = false;
  // At rest in still water (or the current): the waves come back with the next step's.
  waves_ = false;
  const bool current = !uc_.empty() || env_.current[0] != 0.0 || env_.current[1] != 0.0 ||
                       env_.current[2] != 0.0;
  const std::vector<double> start = current ? r_ : std::vector<double>();
  if (settle_once(max_iterations)) return true;
  if (!current) return false;
  // A drag at rest that moves the line far from where it stands (a strong current across it):
  // the current raised in steps of equal drag, each settled from the last.
  const std::vector<double> r0 = r_, uc = uc_;
  const double u0[3] = {env_.current[0], env_.current[1], env_.current[2]};
  auto put_current = [&](double a) {
    for (size_t i = 0; i < uc_.size(); ++i) uc_[i] = a * uc[i];
    for (int32_t j = 0; j < 3; ++j) env_.current[j] = a * u0[j];
  };
  constexpr int32_t kSteps = 8;
  bool settled = true;
  for (int32_t k = 1; k <= kSteps && settled; ++k) {
    put_current(std::sqrt(static_cast<double>(k) / kSteps));
    settled = settle_once(max_iterations);
  }
  if (settled) return true;
  // A part lying slack on a seabed without friction has no rest in a current (its drag would
  // sweep the bight along the seabed with nothing to hold it): the line rests where it would in
  // still water, and the current drags it from the run's first step.
  put_current(0.0);
  r_ = start;
  evaluate_forces();
  settled = slack_on_seabed() && settle_once(max_iterations);
  put_current(1.0);
  if (!settled) r_ = r0;
  evaluate_forces();
  rests_in_still_water_ = settled;
  return settled;
}

bool DynamicLine::slack_on_seabed() const {
  if (!(env_.seabed_level > -1.0e29)) return false;
  for (size_t e = 0; e < static_cast<size_t>(n_); ++e)
    if (t_[e] == 0.0 && penetration(e) > 0.0 && penetration(e + 1) > 0.0) return true;
  return false;
}

// The free nodes of a settling, their place among the unknowns, and its work vectors.
struct DynamicLine::Settling {
  std::vector<int32_t> free, slot;  // the free nodes; per node its place among them, or -1
  int32_t nf = 0, nu = 0;           // free nodes, unknowns
  double scale = 0.0;               // the forces' scale the tolerances are taken of [F]
  std::vector<double> res, jac, delta, keep;
  // The sum of squares of the residual, which the step halving asks to decrease (the Newton
  // direction lowers it, not always the largest component).
  double squares = 0.0;
  int32_t relaxations = 0;
};

double DynamicLine::settle_residual(Settling& s) {
  evaluate_forces();
  double worst = 0.0;
  s.squares = 0.0;
  for (int32_t k = 0; k < s.nf; ++k)
    for (int32_t j = 0; j < 3; ++j) {
      s.res[3 * k + j] = f_[3 * static_cast<size_t>(s.free[k]) + j];
      worst = std::max(worst, std::fabs(s.res[3 * k + j]));
      s.squares += s.res[3 * k + j] * s.res[3 * k + j];
    }
  // A force that is no number (a shape gone astray) is no rest: never below a tolerance.
  if (!std::isfinite(s.squares)) worst = s.squares = std::numeric_limits<double>::infinity();
  return worst;
}

// Where Newton's steps stall (a start far from the profile, elements that touch down or go
// slack between iterations) and a step with the slack elements taken taut does no better, the
// line relaxes towards its equilibrium by damped sub-steps (its velocities zeroed whenever its
// kinetic energy passes a peak, its snapping elements damped as in a run), then Newton
// resumes.
void DynamicLine::settle_relax(Settling& s) {
  std::fill(v_.begin(), v_.end(), 0.0);
  snap_ = 1.0;  // the snaps' damper as at the stable sub-step
  const std::vector<double> from = r_;
  double last = 0.0;
  for (int32_t k = 0; k < 200000; ++k) {
    evaluate_forces();
    accelerate(0.5 * substep_, false);
    double kinetic = 0.0;
    for (size_t i = 0; i < v_.size(); ++i) kinetic += v_[i] * v_[i];
    if (!std::isfinite(kinetic)) {
      // The relaxation ran away: back to where it started, which Newton's steps then judge.
      r_ = from;
      break;
    }
    if (kinetic < last) std::fill(v_.begin(), v_.end(), 0.0);
    last = kinetic < last ? 0.0 : kinetic;
    if (k % 1000 == 999 && settle_residual(s) <= 1.0e-4 * s.scale) break;
  }
  std::fill(v_.begin(), v_.end(), 0.0);
  ++s.relaxations;
}

void DynamicLine::settle_jacobian(Settling& s, bool taut_jacobian) {
  const int32_t nu = s.nu;
  std::vector<double>& jac = s.jac;
  jac.assign(static_cast<size_t>(nu) * nu, 0.0);
  auto add = [&](int32_t i, int32_t k, const double* m, double sign) {
    const int32_t a = s.slot[static_cast<size_t>(i)], b = s.slot[static_cast<size_t>(k)];
    if (a < 0 || b < 0) return;
    for (int32_t p = 0; p < 3; ++p)
      for (int32_t q = 0; q < 3; ++q)
        jac[static_cast<size_t>(3 * a + p) * nu + 3 * b + q] += sign * m[3 * p + q];
  };
  for (int32_t e = 0; e < n_; ++e) {
    const double* ra = &r_[3 * static_cast<size_t>(e)];
    double q[3] = {ra[3] - ra[0], ra[4] - ra[1], ra[5] - ra[2]};
    const double len = std::sqrt(dot(q, q));
    q[0] /= len, q[1] /= len, q[2] /= len;
    const size_t ue = static_cast<size_t>(e);
    double slope = ea_[ue];
    if (len > l0_[ue]) axial_force(ue, len / l0_[ue] - 1.0, &slope);
    const double kax =
        len > l0_[ue] || taut_jacobian ? slope / l0_[ue] : 1.0e-6 * ea_[ue] / l0_[ue];
    const double kt = std::max(t_[ue] / len, 1.0e-9 * ea_[ue] / l0_[ue]);
    double km[9];
    for (int32_t p = 0; p < 3; ++p)
      for (int32_t s = 0; s < 3; ++s)
        km[3 * p + s] = (kax - kt) * q[p] * q[s] + (p == s ? kt : 0.0);
    add(e, e, km, -1.0);
    add(e, e + 1, km, 1.0);
    add(e + 1, e + 1, km, -1.0);
    add(e + 1, e, km, 1.0);
  }
  // The current's drag at rest turns with its element: on each of its nodes
  // D(q) = 1/2 (dn |u_n| u_n + dt |u_t| u_t q), u_t = u . q, u_n = u - u_t q, whose derivative
  // G = dD/dq reaches the nodes through dq/dr_{e+1} = -dq/dr_e = (I - q q^T) / |r_{e+1} - r_e|.
  // Without it Newton's steps stall where the drag is a good part of the tension.
  const double* cu = uc_.empty() ? env_.current : uc_.data();
  const size_t cs = uc_.empty() ? 0 : 3;
  for (int32_t e = 0; e < n_; ++e) {
    const size_t ue = static_cast<size_t>(e);
    const double* u = cu + cs * ue;
    if (u[0] == 0.0 && u[1] == 0.0 && u[2] == 0.0) continue;
    const double* ra = &r_[3 * ue];
    double q[3] = {ra[3] - ra[0], ra[4] - ra[1], ra[5] - ra[2]};
    const double len = std::sqrt(dot(q, q));
    if (!(len > 0.0)) continue;
    q[0] /= len, q[1] /= len, q[2] /= len;
    const double ut = dot(u, q);
    const double un[3] = {u[0] - ut * q[0], u[1] - ut * q[1], u[2] - ut * q[2]};
    const double abs_un = std::sqrt(dot(un, un));
    double g[9], gp[9];
    for (int32_t p = 0; p < 3; ++p)
      for (int32_t s = 0; s < 3; ++s) {
        // (|u_n| I + u_n u_n^T / |u_n|) times du_n/dq = -(q u^T + u_t I).
        double a = 0.0;
        for (int32_t k = 0; k < 3; ++k) {
          const double m = (p == k ? abs_un : 0.0) + (abs_un > 0.0 ? un[p] * un[k] / abs_un : 0.0);
          a -= m * (q[k] * u[s] + (k == s ? ut : 0.0));
        }
        const double b = 2.0 * std::fabs(ut) * q[p] * u[s] + (p == s ? std::fabs(ut) * ut : 0.0);
        g[3 * p + s] = 0.5 * (dn_[ue] * a + dt_[ue] * b);
      }
    for (int32_t p = 0; p < 3; ++p)
      for (int32_t s = 0; s < 3; ++s) {
        double a = 0.0;
        for (int32_t k = 0; k < 3; ++k) a += g[3 * p + k] * ((k == s ? 1.0 : 0.0) - q[k] * q[s]);
        gp[3 * p + s] = a / len;
      }
    for (int32_t node : {e, e + 1}) {
      add(node, e + 1, gp, 1.0);
      add(node, e, gp, -1.0);
    }
  }
  if (env_.seabed_level > -1.0e29)
    for (int32_t k = 0; k < s.nf; ++k) {
      const size_t i = static_cast<size_t>(s.free[k]);
      if (penetration(i) > 0.0)
        for (int32_t p = 0; p < 3; ++p)
          for (int32_t q = 0; q < 3; ++q)
            jac[static_cast<size_t>(3 * k + p) * nu + 3 * k + q] -= kb_[i] * sn_[p] * sn_[q];
    }
  for (size_t p = 0; p < tab_node_.size(); ++p) {
    const int32_t k = s.slot[static_cast<size_t>(tab_node_[p])];
    double slope = 0.0;
    point_force(p, r_[3 * static_cast<size_t>(tab_node_[p]) + 2], &slope);
    if (k >= 0) jac[static_cast<size_t>(3 * k + 2) * nu + 3 * k + 2] += slope;
  }
  for (size_t p = 0; p < sphere_node_.size(); ++p) {
    const int32_t k = s.slot[static_cast<size_t>(sphere_node_[p])];
    double slope = 0.0;
    spherical_buoyancy_fraction(r_[3 * static_cast<size_t>(sphere_node_[p]) + 2],
                                sphere_radius_[p], &slope);
    if (k >= 0) jac[static_cast<size_t>(3 * k + 2) * nu + 3 * k + 2] += sphere_force_[p] * slope;
  }
}

bool DynamicLine::settle_once(int32_t max_iterations) {
  Settling s;
  for (int32_t i = 0; i <= n_; ++i)
    if (node_free(i)) s.free.push_back(i);
  const int32_t nf = s.nf = static_cast<int32_t>(s.free.size());
  const int32_t nu = s.nu = 3 * nf;
  std::fill(v_.begin(), v_.end(), 0.0);
  if (nf == 0) {
    evaluate_forces();
    return true;
  }
  s.slot.assign(static_cast<size_t>(n_) + 1, -1);
  for (int32_t k = 0; k < nf; ++k) s.slot[static_cast<size_t>(s.free[k])] = k;
  for (int32_t i = 0; i <= n_; ++i) s.scale += std::fabs(fz_[static_cast<size_t>(i)]);
  for (double t : ea_) s.scale = std::max(s.scale, 1.0e-6 * t);
  const double scale = s.scale;
  s.res.resize(static_cast<size_t>(nu));
  // A line whose elements are slack where it stands (a line hanging free, its nodes started on
  // the continuous catenary, whose chords are shorter than its arcs by more than the line's
  // stretch) has almost no stiffness along them, and Newton's step on that matrix throws its
  // nodes far off. Where a step stalls, the next is taken with every slack element at its full
  // axial stiffness, as if taut: the step that pulls the elements straight, which the residual,
  // slack elements holding nothing, then judges as any other.
  bool taut_jacobian = false;
  double worst = settle_residual(s);
  for (int32_t it = 0; it < max_iterations; ++it) {
    if (worst <= 1.0e-11 * scale) return true;
    settle_jacobian(s, taut_jacobian);
    s.delta = s.res;
    for (double& d : s.delta) d = -d;
    if (!dense_solve(s.jac.data(), s.delta.data(), nu)) return false;
    s.keep.assign(r_.begin(), r_.end());
    // Halve the step while it makes the residual larger.
    const double before = s.squares;
    double lambda = 1.0, tried = worst;
    bool lower = false;
    for (int32_t h = 0; h < 30 && !lower; ++h, lambda *= 0.5) {
      for (int32_t k = 0; k < nf; ++k)
        for (int32_t j = 0; j < 3; ++j)
          r_[3 * static_cast<size_t>(s.free[k]) + j] =
              s.keep[3 * static_cast<size_t>(s.free[k]) + j] + lambda * s.delta[3 * k + j];
      tried = settle_residual(s);
      lower = s.squares < before;
    }
    if (!lower) {
      r_ = s.keep;
      worst = settle_residual(s);
      if (worst <= 1.0e-8 * scale) return true;
      if (!taut_jacobian) {
        taut_jacobian = true;
        continue;
      }
      if (s.relaxations >= 3) return false;
      settle_relax(s);
      taut_jacobian = false;
      worst = settle_residual(s);
      continue;
    }
    worst = tried;
    taut_jacobian = false;
  }
  return worst <= 1.0e-8 * scale;
}

}  // namespace vork
