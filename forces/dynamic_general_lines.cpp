// The lines of general line systems run with line dynamics.
#include "forces/dynamic_general_lines.h"

#include <algorithm>
#include <cmath>

#include "forces/dynamic_mooring.h"
#include "forces/element_failure.h"
#include "forces/force_sums.h"
#include "forces/module/force_module.h"
#include "forces/result_exchange.h"
#include "core/checks.h"
#include "frame/dynamic_line_channels.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "lines/cable_fe.h"
#include "lines/general_line_model.h"
#include "lines/general_lines.h"
#include "platform/fio/put.h"
#include "platform/fio/text.h"
#include "platform/process/runtime.h"
#include "qob/dense_solve.h"
#include "qob/workspace.h"

namespace vork {

namespace {

using gl::Reader;
using gl::Sections;

// The cross-section words of the reader (6 per cross section).
enum CrossSectionWord : int32_t {
  kCrsWeight = 1,      // UWIA, weight in air [F/L]
  kCrsBuoyancy = 2,    // (1 - WATFAC) UWIA [F/L]
  kCrsNormalDrag = 3,  // 0.5 rho CDN DIA [F T**2/L**3]
  kCrsTangentialDrag = 4,
  kCrsDiameter = 5,    // max(EMFACT, 1) DIA [L]
};
// The bottom record's words (12 per line system).
enum BottomWord : int32_t { kBotZ = 3, kBotNx = 4, kBotNy = 5, kBotNz = 6 };

std::string trimmed_upper(std::string_view t) {
  std::string s(FCStr(t).trimmed());
  to_upper(FStr(s));
  return s;
}

std::string identifier(int32_t index, int32_t ns) {
  char id[8];
  int32_t st = 0;
  NS_GET_ID(index, FStr(id, 8), ns, st);
  if (st < 0) return std::to_string(index);
  return trimmed_upper(std::string_view(id, 8));
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The work-space views the lines need at every evaluation.
struct Views {
  Reader r;
  const int32_t* glint;
  int32_t* a96;
  float* a97;
  double* a98;
  Sections system(int32_t sys) const { return gl::sections(glint, sys, a96, a97, a98); }
};
Views views(int32_t* iw, const int32_t* ipdms, const GeneralLineSubArrays& g) {
  const KeyData<const int32_t> key(&vork::iw(iw, ipdms[kKeyArray - 1]));
  return Views{Reader{g, key[kNglnod]}, &vork::iw(iw, ipdms[kGeneralLineUnitArray - 1]),
               &vork::iw(iw, ipdms[kGeneralLineSolverInts - 1]),
               &vork::rw(iw, ipdms[kGeneralLineSolverReals - 1]),
               &vork::dw(iw, ipdms[kGeneralLineSolverDoubles - 1])};
}

// Where end `e` of line d is now [L, global]: on its body as `state` holds it, or fixed.
void end_position(const DynamicGeneralLine::End& e, const double* state, double* at) {
  if (e.body == 0) {
    for (int32_t j = 0; j < 3; ++j) at[j] = e.point[j];
    return;
  }
  const double* s = state + kStateWords * static_cast<int64_t>(e.body - 1);
  double r[9];
  ROT_MATRIX_FROM_ANGLES_D(s + 3, r);
  for (int32_t i = 0; i < 3; ++i)
    at[i] = s[i] + r[i] * e.point[0] + r[i + 3] * e.point[1] + r[i + 6] * e.point[2];
}

// The velocity of end e at `at` (where end_position puts it) [L/T, global]: its body's, with
// the body's rotation's (R w) x (at - origin), w the body-axis angular velocity of velloc (6
// per body); 0 for a fixed end. False for an end on a body when velloc is nullptr (not known).
bool end_velocity(const DynamicGeneralLine::End& e, const double* state, const double* velloc,
                  const double* at, double* vel) {
  for (int32_t j = 0; j < 3; ++j) vel[j] = 0.0;
  if (e.body == 0) return true;
  if (velloc == nullptr) return false;
  const double* s = state + kStateWords * static_cast<int64_t>(e.body - 1);
  const double* wb = velloc + kVelocityWords * static_cast<int64_t>(e.body - 1) + 3;
  double r[9];
  ROT_MATRIX_FROM_ANGLES_D(s + 3, r);
  double w[3], arm[3];
  for (int32_t i = 0; i < 3; ++i) {
    w[i] = r[i] * wb[0] + r[i + 3] * wb[1] + r[i + 6] * wb[2];
    arm[i] = at[i] - s[i];
  }
  vel[0] = s[kStateU] + w[1] * arm[2] - w[2] * arm[1];
  vel[1] = s[kStateV] + w[2] * arm[0] - w[0] * arm[2];
  vel[2] = s[kStateW] + w[0] * arm[1] - w[1] * arm[0];
  return true;
}

// The lumped line's node of end a (0 end 1, 1 end 2).
int32_t end_node(const DynamicLine& line, int32_t a) {
  VORK_CHECK(a == 0 || a == 1, "end_node", "end", a);
  return a == 0 ? 0 : line.elements();
}

// The force of the line on its two ends as it stands (its end nodes' forces at the last
// evaluation) [F].
void end_forces(const DynamicLine& line, double (*f)[3]) {
  for (int32_t a = 0; a < 2; ++a) {
    const double* n = line.node_force(end_node(line, a));
    for (int32_t j = 0; j < 3; ++j) f[a][j] = n[j];
  }
}

// Moves both end nodes of the line to `to` and settles it there.
bool settle_at(DynamicLine& line, const double (*to)[3]) {
  for (int32_t a = 0; a < 2; ++a)
    for (int32_t j = 0; j < 3; ++j) line.position(end_node(line, a))[j] = to[a][j];
  return line.settle();
}

// ------------------------------------------------------------------ the step ahead of the run
//
// A body handed its line's force as it stands at the step's start (with the quasi-static
// stiffness for the motion since) takes the line's own oscillation a step late, and its answer
// shakes the end's path at the next steps: a loop that feeds the lightly damped axial modes of a
// stiff line. Its end takes instead the mean force over the step it is in of a copy of the line
// advanced over that step ahead of the run, its ends on the path their bodies' motion predicts.

// End e's place and velocity at the fraction w of a step of dt [T] (not at a junction): on the
// Hermite path from its place and velocity at the last advance to those its body gives it now
// or, `ahead`, from there to where its body's motion takes it over the next step.
void end_path(const DynamicGeneralLine::End& e, bool ahead, double w, double dt, double* at,
              double* vel) {
  hermite_path(e.placed, e.placed_velocity, ahead ? e.ahead_to : e.now,
               ahead ? e.ahead_to_velocity : e.now_velocity, w, dt, at, vel);
}

// Where end e goes over the next step of dt [T] from its place and velocity now at the
// acceleration of the step just taken (from the velocity `before` at its start).
void predict_end(DynamicGeneralLine::End& e, const double* before, double dt) {
  predict_step_end(e.now, e.now_velocity, before, dt, e.ahead_to, e.ahead_to_velocity);
}

// Line d's copy made from its line as it stands, in the waves of the step ahead from `time`
// over dt [T] (the start's held over it where the run has not yet computed its end's), its
// ends' means cleared.
void start_ahead(DynamicGeneralLine& d, double time, double dt) {
  d.ahead = d.model;
  take_dynamic_line_step_waves(d.waves, d.ahead, time, time + dt, true);
  for (DynamicGeneralLine::End& e : d.ends)
    for (int32_t c = 0; c < 3; ++c) e.mean_place[c] = e.mean_force[c] = 0.0;
}

// The copy's force on each end not at a junction over its sub-step from the fraction w0 to w1
// of the step ahead of dt [T] (the force of the sub-step's evaluation, held over it) and the
// middle of the end's path over it, added with the weight of one of `steps` sub-steps to the
// end's means.
void add_to_means(DynamicGeneralLine& d, double w0, double w1, double dt, int32_t steps) {
  for (int32_t a = 0; a < 2; ++a) {
    DynamicGeneralLine::End& e = d.ends[a];
    if (e.junction >= 0) continue;
    const double* f = d.ahead.node_force(end_node(d.ahead, a));
    double p0[3], p1[3], vel[3];
    end_path(e, true, w0, dt, p0, vel);
    end_path(e, true, w1, dt, p1, vel);
    for (int32_t c = 0; c < 3; ++c) {
      e.mean_force[c] += f[c] / steps;
      e.mean_place[c] += 0.5 * (p0[c] + p1[c]) / steps;
    }
  }
}

// Line d's own line advanced over dt [T] with both ends on their paths (end_path) in sub-steps
// of its own or, `ahead`, its copy over the step ahead, the means of its ends kept.
void advance_line(DynamicGeneralLine& d, bool ahead, double dt) {
  DynamicLine& line = ahead ? d.ahead : d.model;
  const int32_t steps =
      std::max(1, static_cast<int32_t>(std::ceil(dt / line.stable_substep() - 1.0e-9)));
  const double h = dt / steps;
  for (int32_t s = 0; s <= steps; ++s) {
    const double w = static_cast<double>(s) / steps;
    for (int32_t a = 0; a < 2; ++a) {
      const int32_t node = end_node(line, a);
      end_path(d.ends[a], ahead, w, dt, line.position(node), line.velocity(node));
    }
    line.set_wave_fraction(w, dt);
    if (s == steps) break;
    line.substep(h);
    if (ahead) add_to_means(d, w, static_cast<double>(s + 1) / steps, dt, steps);
  }
  line.evaluate_forces();
}

// The line's refusal: the line and why, IERR -1.
bool refuse(const std::string& name, const std::string& why, int32_t lpu, int32_t& ierr) {
  fio::put(lpu, " *** ERROR, DYNAMIC GENERAL LINE: " + name + ":");
  fio::put(lpu, "     " + why);
  ierr = -1;
  TRACE_ERROR_RETURN("FODYGL", 100, lpu, ierr);
  return false;
}

// The static data of line `line` of system `sys`: its elements, nodes and ends. False with
// `why` for what a dynamic line cannot take.
bool describe_line(const Reader& r, const Sections& sc, int32_t sys, int32_t line,
                   const int32_t* a77, const float* a78, int32_t attachments,
                   DynamicGeneralLine& d, std::string& why) {
  d.sys = sys;
  d.line = line;
  d.first_element = r.ints(kKglwk1)[2 * line - 2];
  d.elements = r.ints(kKglwk1)[2 * line - 1] - d.first_element + 1;
  const int32_t type = r.ints(kKgltyp)[line - 1];
  const int32_t p0 = r.ints(kKglltp)[2 * type - 2], np = r.ints(kKglltp)[2 * type - 1];
  for (int32_t p = p0; p < p0 + np; ++p)
    if (r.part_kind(p) == gl::kComponentPart) {
      why = "its line type carries the nodal component " +
            identifier(r.ints(kKglpid)[p - 1], 7) +
            ": a dynamic general line takes no nodal components";
      return false;
    }
  d.fe_nodes.assign(static_cast<size_t>(d.elements) + 1, 0);
  for (int32_t k = 0; k < d.elements; ++k) {
    const int32_t e = d.first_element + k;
    const int32_t* conn = sc.A(6) + (sc.A(14)[e - 1] - 1);
    if (k == 0) d.fe_nodes[0] = conn[0];
    d.fe_nodes[static_cast<size_t>(k) + 1] = conn[1];
  }
  const double* x = sc.C(1);
  for (int32_t a = 0; a < 2; ++a) {
    const int32_t g = sc.A(10)[r.ints(kKglwk2)[2 * line - 2 + a] - 1];
    DynamicGeneralLine::End& end = d.ends[a];
    const int32_t node = d.fe_nodes[a == 0 ? 0 : static_cast<size_t>(d.elements)];
    for (int32_t j = 0; j < 3; ++j) end.placed[j] = x[3 * (node - 1) + j];
    if (r.node_kind(g) == gl::kFixedLineNode) {
      end.body = 0;
      for (int32_t j = 0; j < 3; ++j) end.point[j] = end.placed[j];
      continue;
    }
    if (r.node_kind(g) == gl::kFreeLineNode) {
      end.body = 0;
      end.junction = g;  // the line node for now; the junction's index once the system's are made
      continue;
    }
    if (r.node_kind(g) != gl::kBodyLineNode) {
      why = "its end " + std::to_string(a + 1) + " is the node " + identifier(g, 4) +
            ", of a kind a dynamic general line cannot end at";
      return false;
    }
    // The body's attachment record of this end: its body-axis point.
    const int32_t element = a == 0 ? d.first_element : d.first_element + d.elements - 1;
    end.body = -1;
    for (int32_t k = 0; k < attachments; ++k) {
      const int32_t* at = a77 + int64_t{k} * kAttachmentWords;
      if (at[kAtSystem - 1] != sys || at[kAtElement - 1] != element || at[kAtEnd - 1] != a + 1)
        continue;
      end.body = r.node_body(g);
      end.attachment = k + 1;
      const float* p = a78 + int64_t{k} * kAttachmentForceWords + kAfPoint - 1;
      for (int32_t j = 0; j < 3; ++j) end.point[j] = p[j];
    }
    if (end.body < 1) {
      why = "its end " + std::to_string(a + 1) + " on a body has no attachment record";
      return false;
    }
  }
  return true;
}

// The lumped line of d, one lumped element per cable element, its nodes the cable solver's,
// held there at rest by constant node loads: each node's the negative of the lumped line's
// force on it at rest, the end nodes' what gives the cable solver's end forces (`reference`,
// the line's on its ends). The loads are what the static solve holds beyond the lumped line's
// own statics: the elastic catenary of its elements against straight ones, the weight it
// moves from its elements near the sea bed to their nodes, the difference between its drag at
// rest in the current (with `current`, each element's where it lies) and the static solve's.
// False with `why`.
bool build_model(const Reader& r, const Sections& sc, double gravity, double density,
                 bool current, const double (*reference)[3],
                 const DynamicLineCoefficients& coefficients, DynamicGeneralLine& d,
                 std::string& why) {
  std::vector<DynamicLineSegment> segments(static_cast<size_t>(d.elements));
  double weight = 0.0, length = 0.0, diameter = 0.0;
  const double* x = sc.C(1);
  for (int32_t k = 0; k < d.elements; ++k) {
    const int32_t e = d.first_element + k;
    const int32_t xs = sc.A(3)[e - 1];
    const float* crs = r.reals(kRglcrs) + kCrossSectionReals * static_cast<int64_t>(xs - 1);
    const std::string section = "its cross section " + identifier(xs, 6);
    const double uwia = crs[kCrsWeight - 1], dia = crs[kCrsDiameter - 1];
    const double ea = r.reals(kRglea)[xs - 1];
    if (!(uwia > 0.0)) {
      why = section + " has no weight in air (UWIA), so no mass";
      return false;
    }
    if (!(dia > 0.0)) {
      why = section + " has no diameter (DIA): its added mass needs one";
      return false;
    }
    if (!(ea > 0.0)) {
      why = section + " has no axial stiffness (EMOD x EMFACT)";
      return false;
    }
    // The lumped element is the chord of the cable element: its unstretched length the chord's
    // at the cable element's tension (the cable element's sag between its nodes shortens it),
    // its mass, weight and drag those of the whole cable element.
    const double* p = x + 3 * (d.fe_nodes[static_cast<size_t>(k)] - 1);
    const double* q = x + 3 * (d.fe_nodes[static_cast<size_t>(k) + 1] - 1);
    const double chord[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const double* fe = sc.C(2) + 6 * static_cast<int64_t>(e - 1);
    const double tension = 0.5 * (std::sqrt(dot3(fe, fe)) + std::sqrt(dot3(fe + 3, fe + 3)));
    const double cable = sc.B(1)[e - 1];
    const double l0 = std::min(std::sqrt(dot3(chord, chord)) / (1.0 + tension / ea), cable);
    const double whole = l0 > 0.0 ? cable / l0 : 1.0;
    DynamicLineSegment& g = segments[static_cast<size_t>(k)];
    g.length = l0;
    g.elements = 1;
    g.diameter = dia;
    g.mass = whole * uwia / gravity;
    g.weight = whole * (uwia - crs[kCrsBuoyancy - 1]);
    g.ea = ea;
    g.axial_damping = coefficients.axial_damping;
    g.cdn = whole * crs[kCrsNormalDrag - 1] / (0.5 * density * dia);
    g.cdt = whole * crs[kCrsTangentialDrag - 1] / (0.5 * density * dia);
    g.can = coefficients.normal_added_mass;
    g.cat = coefficients.tangential_added_mass;
    weight += std::max(g.weight, g.mass * gravity) * g.length;
    length += g.length;
    diameter += dia * g.length;
  }
  DynamicLineEnvironment env;
  env.density = density;
  env.gravity = gravity;
  if (r.ints(kKglbot)[d.sys - 1] >= 1) {
    const float* bot = r.reals(kRglbot) + kBottomRecordReals * static_cast<int64_t>(d.sys - 1);
    const double nx = bot[kBotNx - 1], ny = bot[kBotNy - 1], nz = bot[kBotNz - 1];
    if (!(nz > 0.0) || std::hypot(nx, ny) > 1.0e-6 * nz) {
      why = "the sea bed of its system slopes: a dynamic line lies on a flat sea bed";
      return false;
    }
    env.seabed_level = bot[kBotZ - 1];
    // The sea bed's spring per node that of the static solve: the weight of a node's line
    // (one element's, on the line's mean) sinks it as far.
    const double stiffness = bot[kBotStiffness - 1];
    if (stiffness > 0.0)
      env.seabed_penetration = (weight / d.elements) / (stiffness * (diameter / length));
  }
  // The cable solver's nodes.
  std::vector<double> start(3 * (static_cast<size_t>(d.elements) + 1));
  for (int32_t k = 0; k <= d.elements; ++k)
    for (int32_t j = 0; j < 3; ++j)
      start[3 * static_cast<size_t>(k) + j] = x[3 * (d.fe_nodes[static_cast<size_t>(k)] - 1) + j];
  DynamicLine& line = d.model;
  const double* last = start.data() + 3 * static_cast<size_t>(d.elements);
  if (!line.build(segments, {}, env, start.data(), last, start, why)) return false;
  // The end nodes' masses as the line lumps them: half the end element's with its normal added
  // mass.
  for (int32_t a = 0; a < 2; ++a) d.end_mass[a] = line.node_inertia(end_node(line, a));
  // The current at each element where the cable solver put it: the drag at rest is then the
  // lumped line's own, on the velocity relative to the current, and the loads below hold only
  // what the static solve holds beyond it (the current's drag counted once).
  if (current) {
    std::vector<double> u;
    if (!dynamic_line_currents(line, 0.0, u, why)) return false;
    if (std::any_of(u.begin(), u.end(), [](double c) { return c != 0.0; }) &&
        !line.set_element_currents(u)) {
      why = "the current at its elements is no number";
      return false;
    }
    line.evaluate_forces();
  }
  std::vector<double> loads(start.size());
  for (int32_t i = 0; i <= d.elements; ++i)
    for (int32_t j = 0; j < 3; ++j) loads[3 * static_cast<size_t>(i) + j] = -line.node_force(i)[j];
  for (int32_t a = 0; a < 2; ++a)
    for (int32_t j = 0; j < 3; ++j)
      loads[3 * static_cast<size_t>(end_node(line, a)) + j] += reference[a][j];
  d.largest_load = 0.0;
  for (int32_t i = 1; i < d.elements; ++i)
    d.largest_load = std::max(d.largest_load, std::sqrt(dot3(&loads[3 * static_cast<size_t>(i)],
                                                             &loads[3 * static_cast<size_t>(i)])));
  line.set_node_loads(loads);
  line.evaluate_forces();
  return true;
}

// The quasi-static stiffness of the settled line: each end on a body moved by a tenth of a
// length unit along each axis and the line settled again. False when one does not settle.
bool stiffness_of(DynamicGeneralLine& d) {
  constexpr double kMove = 0.1;  // [L]
  double f0[2][3];
  end_forces(d.model, f0);
  std::fill(d.stiffness, d.stiffness + 36, 0.0);
  for (int32_t b = 0; b < 2; ++b) {
    if (d.ends[b].body == 0) continue;
    for (int32_t j = 0; j < 3; ++j) {
      DynamicLine moved = d.model;
      moved.position(end_node(moved, b))[j] += kMove;
      if (!moved.settle()) return false;
      double f[2][3];
      end_forces(moved, f);
      for (int32_t a = 0; a < 2; ++a)
        for (int32_t i = 0; i < 3; ++i)
          d.stiffness[6 * (3 * a + i) + 3 * b + j] = (f[a][i] - f0[a][i]) / kMove;
    }
  }
  return true;
}

// ---------------------------------------------------------------- lines joined at free nodes

int32_t slot_of(const std::vector<int32_t>& list, int32_t value) {
  for (size_t k = 0; k < list.size(); ++k)
    if (list[k] == value) return static_cast<int32_t>(k);
  return -1;
}

// The models of group g's lines (`models`, in the group's order) with their junction ends at
// `at` (3 per junction of the group), each settled there. False when one does not settle.
bool place_group(const DynamicGeneralLines& m, const DynamicLineGroup& g,
                 std::vector<DynamicLine>& models, const std::vector<double>& at) {
  for (size_t k = 0; k < g.lines.size(); ++k) {
    const DynamicGeneralLine& d = m.lines[static_cast<size_t>(g.lines[k])];
    for (int32_t a = 0; a < 2; ++a) {
      const int32_t j = slot_of(g.junctions, d.ends[a].junction);
      if (j < 0) continue;
      for (int32_t c = 0; c < 3; ++c)
        models[k].position(end_node(models[k], a))[c] = at[3 * static_cast<size_t>(j) + c];
    }
    if (!models[k].settle()) return false;
  }
  return true;
}

// The force of the group's lines on each of its junctions [F] (3 per junction), as they stand.
void junction_forces(const DynamicGeneralLines& m, const DynamicLineGroup& g,
                     const std::vector<DynamicLine>& models, std::vector<double>& force) {
  force.assign(3 * g.junctions.size(), 0.0);
  for (size_t k = 0; k < g.lines.size(); ++k) {
    const DynamicGeneralLine& d = m.lines[static_cast<size_t>(g.lines[k])];
    for (int32_t a = 0; a < 2; ++a) {
      const int32_t j = slot_of(g.junctions, d.ends[a].junction);
      if (j < 0) continue;
      const double* f = models[k].node_force(end_node(models[k], a));
      for (int32_t c = 0; c < 3; ++c) force[3 * static_cast<size_t>(j) + c] += f[c];
    }
  }
}

// The static equilibrium of group g: its junctions moved (Newton on their positions `at`, the
// junction forces' derivatives by differences) until the lines settled between their ends pull
// each junction with no force. False when it does not converge.
bool settle_group(const DynamicGeneralLines& m, const DynamicLineGroup& g,
                  std::vector<DynamicLine>& models, std::vector<double>& at) {
  constexpr double kMove = 1.0e-3;  // [L]
  const size_t n = at.size();
  std::vector<double> force, moved_force, jac, step;
  if (!place_group(m, g, models, at)) return false;
  double scale = 0.0;
  for (const DynamicLine& l : models)
    for (int32_t a = 0; a < 2; ++a) {
      const double* f = l.node_force(end_node(l, a));
      scale += std::sqrt(dot3(f, f));
    }
  junction_forces(m, g, models, force);
  auto largest = [](const std::vector<double>& v) {
    double w = 0.0;
    for (double x : v) w = std::max(w, std::fabs(x));
    return w;
  };
  for (int32_t it = 0; it < 30; ++it) {
    if (largest(force) <= 1.0e-9 * scale) return true;
    jac.assign(n * n, 0.0);
    for (size_t c = 0; c < n; ++c) {
      std::vector<DynamicLine> trial = models;
      std::vector<double> there = at;
      there[c] += kMove;
      if (!place_group(m, g, trial, there)) return false;
      junction_forces(m, g, trial, moved_force);
      for (size_t r = 0; r < n; ++r) jac[r * n + c] = (moved_force[r] - force[r]) / kMove;
    }
    step = force;
    for (double& x : step) x = -x;
    if (!dense_solve(jac.data(), step.data(), static_cast<int32_t>(n))) return false;
    // Halve the step while it makes the junction forces larger.
    const double before = largest(force);
    bool lower = false;
    for (double lambda = 1.0; lambda > 1.0e-3 && !lower; lambda *= 0.5) {
      std::vector<DynamicLine> trial = models;
      std::vector<double> there = at;
      for (size_t c = 0; c < n; ++c) there[c] += lambda * step[c];
      if (!place_group(m, g, trial, there)) continue;
      junction_forces(m, g, trial, moved_force);
      if (largest(moved_force) < before) {
        models = std::move(trial);
        at = there;
        force = moved_force;
        lower = true;
      }
    }
    if (!lower) return largest(force) <= 1.0e-7 * scale;
  }
  return largest(force) <= 1.0e-7 * scale;
}

// The quasi-static stiffness of group g over its body ends: each moved by a tenth of a length
// unit along each axis and the group settled again. False when one does not settle.
bool group_stiffness(const DynamicGeneralLines& m, DynamicLineGroup& g) {
  constexpr double kMove = 0.1;  // [L]
  const size_t nb = g.body_ends.size() / 2, n = 3 * nb;
  std::vector<DynamicLine> models;
  for (int32_t k : g.lines) models.push_back(m.lines[static_cast<size_t>(k)].model);
  std::vector<double> at;
  for (int32_t j : g.junctions)
    for (int32_t c = 0; c < 3; ++c) at.push_back(m.junctions[static_cast<size_t>(j)].r[c]);
  auto body_forces = [&](const std::vector<DynamicLine>& ms, std::vector<double>& f) {
    f.assign(n, 0.0);
    for (size_t b = 0; b < nb; ++b) {
      const int32_t k = slot_of(g.lines, g.body_ends[2 * b]), a = g.body_ends[2 * b + 1];
      const double* e = ms[static_cast<size_t>(k)].node_force(end_node(ms[static_cast<size_t>(k)], a));
      for (int32_t c = 0; c < 3; ++c) f[3 * b + c] = e[c];
    }
  };
  std::vector<double> f0, f;
  body_forces(models, f0);
  g.stiffness.assign(n * n, 0.0);
  g.motion.assign(n, 0.0);
  g.ahead_motion.assign(n, 0.0);
  for (size_t b = 0; b < nb; ++b)
    for (int32_t c = 0; c < 3; ++c) {
      std::vector<DynamicLine> moved = models;
      std::vector<double> there = at;
      const int32_t k = slot_of(g.lines, g.body_ends[2 * b]), a = g.body_ends[2 * b + 1];
      DynamicLine& l = moved[static_cast<size_t>(k)];
      l.position(end_node(l, a))[c] += kMove;
      if (!settle_group(m, g, moved, there)) return false;
      body_forces(moved, f);
      for (size_t r = 0; r < n; ++r) g.stiffness[r * n + 3 * b + c] = (f[r] - f0[r]) / kMove;
    }
  return true;
}

// The group of the lines of a system from `first` on (all of them, lines of m from `first`)
// with the junctions at their free nodes, when any line ends at one.
void make_group(DynamicGeneralLines& m, size_t first) {
  bool any = false;
  for (size_t k = first; k < m.lines.size(); ++k)
    any = any || m.lines[k].ends[0].junction >= 0 || m.lines[k].ends[1].junction >= 0;
  if (!any) return;
  DynamicLineGroup g;
  const int32_t group = static_cast<int32_t>(m.groups.size());
  std::vector<int32_t> nodes;
  for (size_t k = first; k < m.lines.size(); ++k) {
    DynamicGeneralLine& d = m.lines[k];
    d.group = group;
    g.runs_ahead = g.runs_ahead || d.runs_ahead;
    g.lines.push_back(static_cast<int32_t>(k));
    g.substep = g.lines.size() == 1 ? d.model.stable_substep()
                                    : std::min(g.substep, d.model.stable_substep());
    for (int32_t a = 0; a < 2; ++a) {
      DynamicGeneralLine::End& e = d.ends[a];
      if (e.body > 0) {
        g.body_ends.push_back(static_cast<int32_t>(k));
        g.body_ends.push_back(a);
      }
      if (e.junction < 0) continue;
      int32_t j = slot_of(nodes, e.junction);
      if (j < 0) {
        j = static_cast<int32_t>(nodes.size());
        nodes.push_back(e.junction);
        DynamicJunction junction;
        junction.node = e.junction;
        for (int32_t c = 0; c < 3; ++c) junction.r[c] = e.placed[c];
        m.junctions.push_back(junction);
        g.junctions.push_back(static_cast<int32_t>(m.junctions.size()) - 1);
      }
      DynamicJunction& junction = m.junctions[static_cast<size_t>(g.junctions[static_cast<size_t>(j)])];
      junction.mass += d.end_mass[a];
      junction.line_ends.push_back(static_cast<int32_t>(k));
      junction.line_ends.push_back(a);
      e.junction = g.junctions[static_cast<size_t>(j)];
    }
  }
  // A junction's row of the stiffness over its mass is a line's interior node's; the group's
  // sub-step is kept a margin below its lines' own all the same.
  g.substep *= 0.7;
  m.groups.push_back(std::move(g));
}

}  // namespace

bool parse_dynamic_general_line_systems(std::string_view text, bool& all,
                                        std::vector<std::string>& names, std::string& why) {
  all = false;
  names.clear();
  why.clear();
  for (const std::string_view listed : listed_items(text)) {
    const std::string item = trimmed_upper(listed);
    if (item == "ALL")
      all = true;
    else
      names.push_back(item);
  }
  if (!all && names.empty()) {
    why = "names no line system: give all or line-system identifiers";
    return false;
  }
  return true;
}

int32_t find_general_line_system(std::string_view name) {
  const std::string wanted = trimmed_upper(name);
  for (int32_t k = 1, n = NS_COUNT(gl::kLineSystemIdentifiers); k <= n; ++k)
    if (identifier(k, gl::kLineSystemIdentifiers) == wanted) return k;
  return 0;
}

DynamicGeneralLines& dynamic_general_lines() { return rt().state<DynamicGeneralLines>(); }

bool prepare_dynamic_general_lines(int32_t* iw, const int32_t* ipdms, bool all,
                                   const std::vector<std::string>& names, double dt, int32_t lpu,
                                   int32_t& ierr, const DynamicLineCoefficientKeys* coefficient_keys) {
  DynamicGeneralLines& m = dynamic_general_lines();
  m = DynamicGeneralLines{};
  GeneralLineDynamicSystems& flags = general_line_dynamic_systems();
  flags = GeneralLineDynamicSystems{};
  const KeyData<const int32_t> key(&vork::iw(iw, ipdms[kKeyArray - 1]));
  const int32_t nsys = key[kNglsys];
  if (nsys < 1 || (!all && names.empty())) return true;
  const GeneralLineSubArrays g = general_line_sub_arrays(iw, ipdms);
  const Views v = views(iw, ipdms, g);
  const float* constants = &vork::rw(iw, ipdms[kConstantArray - 1]);
  const double gravity = constants[0], density = constants[1];
  // The line ends on bodies (none when every line end is fixed or free).
  const int32_t attachments = key[kGlSolverUnits];
  const int32_t* a77 =
      attachments > 0 ? &vork::iw(iw, ipdms[kGeneralLineRecordArray - 1]) : nullptr;
  const float* a78 = attachments > 0 ? &vork::rw(iw, ipdms[kGeneralLineForceArray - 1]) : nullptr;
  std::vector<uint8_t> named(static_cast<size_t>(nsys), all ? 1 : 0);
  for (const std::string& n : names) {
    const int32_t sys = find_general_line_system(n);
    if (sys >= 1 && sys <= nsys) named[static_cast<size_t>(sys - 1)] = 1;
  }
  // The axial damping and added mass for every line, the defaults where they are not given.
  DynamicLineCoefficientKeys own;
  if (coefficient_keys == nullptr) {
    RunParKey unread = kRpDynamicLineAxialDamping;
    std::string why_keys;
    read_dynamic_line_coefficient_keys(own, unread, why_keys);
  }
  const DynamicLineCoefficients coefficients =
      dynamic_line_coefficients(coefficient_keys ? *coefficient_keys : own, 0, 0);
  for (int32_t sys = 1; sys <= nsys; ++sys) {
    if (!named[static_cast<size_t>(sys - 1)]) continue;
    const Sections sc = v.system(sys);
    const LineSystemRecord<const int32_t> rec(v.r.ints(kKglsys), sys);
    const size_t first = m.lines.size();
    for (int32_t l = 0; l < rec[kLsLineCount]; ++l) {
      const int32_t line = rec[kLsFirstLine] + l;
      DynamicGeneralLine d;
      d.name = "LINE " + identifier(v.r.ints(kKgllin)[line - 1], gl::kLineIdentifiers) +
               " OF SYSTEM " + identifier(sys, gl::kLineSystemIdentifiers);
      std::string why;
      if (!describe_line(v.r, sc, sys, line, a77, a78, attachments, d, why))
        return refuse(d.name, why, lpu, ierr);
      // An end on a body moved as given by a body file (which takes no force) hands it the
      // line's force as it stands; an end on another body, the line's mean over the step ahead.
      for (DynamicGeneralLine::End& e : d.ends) {
        if (e.body < 1) continue;
        const BodyKeyRecord<const int32_t> body(&vork::iw(iw, ipdms[kIkbdy - 1]), key[kNikbdy],
                                                e.body);
        e.ahead = !(body[kBodyType] == kMotionInputBody && body[kImportCode] == kMotionFromFile);
        d.runs_ahead = d.runs_ahead || e.ahead;
      }
      // The cable solver's end forces: the negative of its elements' at the line's ends.
      const double* fend = sc.C(2);
      const int32_t e1 = d.first_element, e2 = d.first_element + d.elements - 1;
      for (int32_t j = 0; j < 3; ++j) {
        d.static_force[0][j] = -fend[6 * (e1 - 1) + j];
        d.static_force[1][j] = -fend[6 * (e2 - 1) + 3 + j];
      }
      std::string why_model;
      if (!build_model(v.r, sc, gravity, density, key[kIcusta] > 0, d.static_force, coefficients,
                       d, why_model))
        return refuse(d.name, why_model, lpu, ierr);
      if (!stiffness_of(d))
        return refuse(d.name, "its static profile was not found with an end moved by 0.1", lpu,
                      ierr);
      const double h = d.model.stable_substep();
      const int32_t per_step = std::max(1, static_cast<int32_t>(std::ceil(dt / h - 1.0e-9)));
      double f[2][3];
      end_forces(d.model, f);
      fio::Rec r;
      r.A(" DYNAMIC GENERAL LINE: ").A(d.name).A(",").I(d.model.elements(), 5)
          .A(" ELEMENTS, SUB-STEP").E(static_cast<float>(dt / per_step), 11, 4).A(" S (")
          .I(per_step, 6).A(" PER TIME STEP)");
      fio::put(lpu, r);
      r.clear().A("     STATIC END FORCES").E(static_cast<float>(std::sqrt(dot3(f[0], f[0]))), 12, 4)
          .A(" AND").E(static_cast<float>(std::sqrt(dot3(f[1], f[1]))), 12, 4)
          .A(", LARGEST NODE LOAD").E(static_cast<float>(d.largest_load), 12, 4);
      fio::put(lpu, r);
      m.lines.push_back(std::move(d));
    }
    // Lines that meet at free nodes run together, their junctions point masses between them.
    const size_t groups = m.groups.size();
    make_group(m, first);
    if (m.groups.size() == groups) continue;
    const std::string system = "SYSTEM " + identifier(sys, gl::kLineSystemIdentifiers);
    if (!group_stiffness(m, m.groups.back()))
      return refuse(system, "its static equilibrium was not found with an end moved by 0.1", lpu,
                    ierr);
    for (int32_t j : m.groups.back().junctions) {
      const DynamicJunction& junction = m.junctions[static_cast<size_t>(j)];
      fio::Rec r;
      r.A(" DYNAMIC GENERAL LINE JUNCTION: NODE ").A(identifier(junction.node, 4)).A(" OF ")
          .A(system).A(",").I(static_cast<int32_t>(junction.line_ends.size() / 2), 3)
          .A(" LINE ENDS, MASS").E(static_cast<float>(junction.mass), 12, 4)
          .A(", SUB-STEP").E(static_cast<float>(m.groups.back().substep), 11, 4).A(" S");
      fio::put(lpu, r);
    }
  }
  flags.dynamic = named;
  // The nodes each body stores of the lines it holds, sized once.
  if (run_parameters().store_dynamic_line_nodes == 1) {
    for (size_t k = 0; k < m.lines.size(); ++k) {
      const DynamicGeneralLine& d = m.lines[k];
      for (int32_t a = 0; a < 2; ++a) {
        if (d.ends[a].body < 1 || d.ends[a].attachment < 1) continue;
        const BodyKeyRecord<const int32_t> body(&vork::iw(iw, ipdms[kIkbdy - 1]), key[kNikbdy],
                                                d.ends[a].body);
        StoredGeneralLineNodes n;
        n.ib = d.ends[a].body;
        n.end = d.ends[a].attachment - body[kGeneralLineBlock] + 1;
        n.line = static_cast<int32_t>(k);
        n.from = a;
        n.values.assign(10 * static_cast<size_t>(d.model.elements()) + 3, 0.0f);
        if (n.end >= 1 && n.end <= body[kGeneralLineEnds]) m.stored.push_back(std::move(n));
      }
    }
  }
  return true;
}

int32_t dynamic_general_line_end_nodes(int32_t* iw, const int32_t* ipdms, int32_t ib,
                                       int32_t end) {
  const RunParameters& p = run_parameters();
  if (!p.is_given(kRpDynamicGeneralLines)) return 0;
  const KeyData<const int32_t> key(&vork::iw(iw, ipdms[kKeyArray - 1]));
  if (key[kNglsys] < 1 || key[kGlSolverUnits] < 1 || ib < 1 || ib > key[kNbdy]) return 0;
  const BodyKeyRecord<const int32_t> body(&vork::iw(iw, ipdms[kIkbdy - 1]), key[kNikbdy], ib);
  if (end < 1 || end > body[kGeneralLineEnds]) return 0;
  const int64_t record = int64_t{body[kGeneralLineBlock]} - 1 + end - 1;
  if (record < 0 || record >= key[kGlSolverUnits]) return 0;
  const int32_t* at =
      &vork::iw(iw, ipdms[kGeneralLineRecordArray - 1]) + record * kAttachmentWords;
  const int32_t sys = at[kAtSystem - 1], element = at[kAtElement - 1];
  bool all = false;
  std::vector<std::string> names;
  std::string why;
  if (!parse_dynamic_general_line_systems(p.dynamic_general_lines, all, names, why)) return 0;
  bool named = all;
  for (const std::string& n : names) named = named || find_general_line_system(n) == sys;
  if (!named || sys < 1 || sys > key[kNglsys]) return 0;
  const GeneralLineSubArrays g = general_line_sub_arrays(iw, ipdms);
  const Views v = views(iw, ipdms, g);
  const LineSystemRecord<const int32_t> rec(v.r.ints(kKglsys), sys);
  for (int32_t l = 0; l < rec[kLsLineCount]; ++l) {
    const int32_t line = rec[kLsFirstLine] + l;
    const int32_t first = v.r.ints(kKglwk1)[2 * line - 2], last = v.r.ints(kKglwk1)[2 * line - 1];
    if (element >= first && element <= last) return last - first + 2;
  }
  return 0;
}

bool dynamic_general_line_end_tension(int32_t attachment, float& tension) {
  for (const DynamicGeneralLine& d : dynamic_general_lines().lines)
    for (const DynamicGeneralLine::End& e : d.ends)
      if (e.ahead && e.attachment == attachment) {
        tension = static_cast<float>(e.tension);
        return true;
      }
  return false;
}

void store_dynamic_general_line_nodes(int32_t ib, const ResultBuffer& rb, int32_t irow) {
  DynamicGeneralLines& m = dynamic_general_lines();
  for (StoredGeneralLineNodes& n : m.stored) {
    if (n.ib != ib) continue;
    const DynamicLine& line = m.lines[static_cast<size_t>(n.line)].model;
    const int32_t last = line.elements();
    for (int32_t i = 0; i <= last; ++i) {
      const double* p = line.position(n.from == 0 ? i : last - i);
      for (int32_t k = 0; k < 3; ++k)
        n.values[10 * static_cast<size_t>(i) + k] = static_cast<float>(p[k]);
    }
    exchange_result_run(kResultStore, n.values.data(), static_cast<int32_t>(n.values.size()),
                        dynamic_general_line_node_code(n.end, 0, 1), kGeneralLineResponse, ib,
                        irow, rb.rows, rb.directory, rb.components, rb.width, rb.buffer);
  }
}

namespace {

// End a of line d on its body once per body step, `stiffness` the 3 x 3 stiffness of the force
// on it per unit of its own motion with its rows `stride` apart: said once, on the print unit
// lpu and the terminal, when the line rings through its exchange with its body.
void watch_end(DynamicGeneralLine& d, int32_t a, const double* stiffness, int32_t stride,
               const double* at, double time, int32_t lpu) {
  DynamicGeneralLine::End& e = d.ends[a];
  if (e.body <= 0) return;
  double swing = 0, before = 0, motion = 0;
  if (!ringing_grows(e.ringing, stiffness, stride, std::sqrt(dot3(d.static_force[a], d.static_force[a])),
                     at, e.tension, time, swing, before, motion))
    return;
  fio::Rec r;
  r.A(" *** WARNING, DYNAMIC GENERAL LINE: ").A(d.name).A(", ITS END ").I(a + 1, 1)
      .A(" ON BODY").I(e.body, 4).A(",");
  put_print_and_terminal(lpu, r.str() + ringing_words(time, swing, before, motion));
}

// The line's end forces f (the line's on its ends) into its system's element end forces (the
// forces on the elements, their negative) and its nodes into the node coordinates, where the
// attachment step of the cable solver reads them. False after a message when a force is no
// number (the line's state ran away: the run ends rather than hand a body a wrong force).
bool hand_over(const DynamicGeneralLine& d, const double (*f)[3], const Views& v, double time,
               int32_t lpu, int32_t& ierr) {
  if (!std::isfinite(f[0][0] + f[0][1] + f[0][2] + f[1][0] + f[1][1] + f[1][2])) {
    fio::Rec r;
    r.A(" *** ERROR, DYNAMIC GENERAL LINE ").A(d.name).A(": ITS FORCE IS NO NUMBER AT TIME")
        .F(static_cast<float>(time), 10, 2);
    fio::put(lpu, r);
    ierr = -1;
    TRACE_ERROR_RETURN("FODYGL", 300, lpu, ierr);
    return false;
  }
  const Sections sc = v.system(d.sys);
  double* fend = sc.C(2);
  const int32_t e1 = d.first_element, e2 = d.first_element + d.elements - 1;
  for (int32_t j = 0; j < 3; ++j) {
    fend[6 * (e1 - 1) + j] = -f[0][j];
    fend[6 * (e2 - 1) + 3 + j] = -f[1][j];
  }
  double* x = sc.C(1);
  for (int32_t k = 0; k <= d.elements; ++k) {
    const double* p = d.model.position(k);
    for (int32_t j = 0; j < 3; ++j) x[3 * (d.fe_nodes[static_cast<size_t>(k)] - 1) + j] = p[j];
  }
  return true;
}

// Group g's lines and junctions advanced over dt [T] sub-step by sub-step (the lines' forces on
// the junctions at the sub-step's start move them, symplectic Euler as the lines' nodes, and the
// lines follow with their junction ends moving to there), their other ends on their paths
// (end_path); `ahead` the copies of the lines and junctions over the step ahead, the means of
// their ends kept.
void advance_lines(DynamicGeneralLines& m, const DynamicLineGroup& g, bool ahead, double dt) {
  const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(dt / g.substep - 1.0e-9)));
  const double h = dt / steps;
  // End a of line d put at the fraction w of the step, with its velocity: a junction's where
  // the sub-step starts, with its velocity; another on its Hermite path.
  auto put_end = [&](DynamicGeneralLine& d, int32_t a, double w) {
    const DynamicGeneralLine::End& e = d.ends[a];
    DynamicLine& line = ahead ? d.ahead : d.model;
    double* at = line.position(end_node(line, a));
    double* vel = line.velocity(end_node(line, a));
    if (e.junction >= 0) {
      const DynamicJunction& junction = m.junctions[static_cast<size_t>(e.junction)];
      const double* r = ahead ? junction.ahead_r : junction.r;
      const double* u = ahead ? junction.ahead_v : junction.v;
      for (int32_t c = 0; c < 3; ++c) at[c] = r[c], vel[c] = u[c];
      return;
    }
    end_path(e, ahead, w, dt, at, vel);
  };
  for (int32_t s = 1; s <= steps; ++s) {
    const double w0 = static_cast<double>(s - 1) / steps;
    for (int32_t k : g.lines) {
      DynamicGeneralLine& d = m.lines[static_cast<size_t>(k)];
      DynamicLine& line = ahead ? d.ahead : d.model;
      put_end(d, 0, w0);
      put_end(d, 1, w0);
      line.set_wave_fraction(w0, dt);
      line.evaluate_forces();
    }
    for (int32_t j : g.junctions) {
      DynamicJunction& junction = m.junctions[static_cast<size_t>(j)];
      double* r = ahead ? junction.ahead_r : junction.r;
      double* u = ahead ? junction.ahead_v : junction.v;
      double* next = ahead ? junction.ahead_next : junction.next;
      double f[3] = {0.0, 0.0, 0.0};
      for (size_t e = 0; e + 1 < junction.line_ends.size(); e += 2) {
        const DynamicGeneralLine& d = m.lines[static_cast<size_t>(junction.line_ends[e])];
        const DynamicLine& line = ahead ? d.ahead : d.model;
        const double* n = line.node_force(end_node(line, junction.line_ends[e + 1]));
        for (int32_t c = 0; c < 3; ++c) f[c] += n[c];
      }
      for (int32_t c = 0; c < 3; ++c) {
        u[c] += h * f[c] / junction.mass;
        next[c] = r[c] + h * u[c];
      }
    }
    // The lines' sub-step with their junction ends at the junctions' new velocities (a
    // junction end 2 moves on to where its junction goes; an end 1 is put there next).
    for (int32_t k : g.lines) {
      DynamicGeneralLine& d = m.lines[static_cast<size_t>(k)];
      put_end(d, 0, w0);
      put_end(d, 1, w0);
      (ahead ? d.ahead : d.model).substep(h);
      if (ahead) add_to_means(d, w0, static_cast<double>(s) / steps, dt, steps);
    }
    for (int32_t j : g.junctions) {
      DynamicJunction& junction = m.junctions[static_cast<size_t>(j)];
      double* r = ahead ? junction.ahead_r : junction.r;
      const double* next = ahead ? junction.ahead_next : junction.next;
      for (int32_t c = 0; c < 3; ++c) r[c] = next[c];
    }
  }
  if (ahead) return;
  for (int32_t k : g.lines) {
    DynamicGeneralLine& d = m.lines[static_cast<size_t>(k)];
    put_end(d, 0, 1.0);
    put_end(d, 1, 1.0);
    d.model.set_wave_fraction(1.0, dt);
    d.model.evaluate_forces();
  }
}

// Group g at one evaluation: placed at its first, advanced at the committing one to `time`
// (advance_lines), and then its copies over the step ahead, then its lines' end forces handed
// over: on a body end that takes it the copy's mean force with the group's stiffness times the
// body ends' places less their mean places ahead, on another the force as it stands with the
// stiffness times the body ends' motion since the advance.
bool advance_group(DynamicGeneralLines& m, DynamicLineGroup& g, const double* state,
                   const double* velloc, double time, int32_t iter, const Views& v, int32_t lpu,
                   int32_t& ierr) {
  const size_t nb = g.body_ends.size() / 2;
  bool advanced = false;
  if (!g.started) {
    double moved = 0.0;
    for (int32_t k : g.lines) {
      DynamicGeneralLine& d = m.lines[static_cast<size_t>(k)];
      for (int32_t a = 0; a < 2; ++a) {
        if (d.ends[a].junction >= 0) continue;
        double at[3], vel[3];
        end_position(d.ends[a], state, at);
        end_velocity(d.ends[a], state, velloc, at, vel);
        for (int32_t c = 0; c < 3; ++c) {
          moved += std::fabs(at[c] - d.ends[a].placed[c]);
          d.ends[a].placed[c] = at[c];
          d.ends[a].placed_velocity[c] = vel[c];
          d.model.position(end_node(d.model, a))[c] = at[c];
        }
      }
    }
    if (moved > 1.0e-6) {
      // The bodies were placed since the preparation: once more at rest where they are.
      std::vector<DynamicLine> models;
      for (int32_t k : g.lines) models.push_back(m.lines[static_cast<size_t>(k)].model);
      std::vector<double> at;
      for (int32_t j : g.junctions)
        for (int32_t c = 0; c < 3; ++c) at.push_back(m.junctions[static_cast<size_t>(j)].r[c]);
      if (!settle_group(m, g, models, at)) {
        fio::put(lpu, " *** ERROR, DYNAMIC GENERAL LINE " +
                          m.lines[static_cast<size_t>(g.lines[0])].name +
                          ": ITS SYSTEM'S STATIC EQUILIBRIUM WAS NOT FOUND AT ITS ENDS' START");
        ierr = -1;
        TRACE_ERROR_RETURN("FODYGL", 210, lpu, ierr);
        return false;
      }
      for (size_t k = 0; k < g.lines.size(); ++k)
        m.lines[static_cast<size_t>(g.lines[k])].model = std::move(models[k]);
      for (size_t j = 0; j < g.junctions.size(); ++j)
        for (int32_t c = 0; c < 3; ++c)
          m.junctions[static_cast<size_t>(g.junctions[j])].r[c] = at[3 * j + c];
    }
    g.started = true;
    g.time = time;
  } else if (iter == 0 && time > g.time) {
    advanced = true;
    const double dt = time - g.time;
    // Where the ends on bodies are now, with their velocities.
    for (int32_t k : g.lines) {
      DynamicGeneralLine& d = m.lines[static_cast<size_t>(k)];
      for (int32_t a = 0; a < 2; ++a) {
        DynamicGeneralLine::End& e = d.ends[a];
        if (e.junction >= 0) continue;
        end_position(e, state, e.now);
        if (!end_velocity(e, state, velloc, e.now, e.now_velocity))
          for (int32_t c = 0; c < 3; ++c) e.now_velocity[c] = (e.now[c] - e.placed[c]) / dt;
      }
      take_dynamic_line_step_waves(d.waves, d.model, g.time, time);
    }
    advance_lines(m, g, false, dt);
    for (int32_t k : g.lines) {
      DynamicGeneralLine& d = m.lines[static_cast<size_t>(k)];
      for (DynamicGeneralLine::End& e : d.ends) {
        if (e.junction >= 0) continue;
        predict_end(e, e.placed_velocity, dt);
        for (int32_t c = 0; c < 3; ++c) e.placed[c] = e.now[c], e.placed_velocity[c] = e.now_velocity[c];
      }
    }
    if (g.runs_ahead) {
      // The copies of the lines and junctions over the step ahead.
      for (int32_t k : g.lines) start_ahead(m.lines[static_cast<size_t>(k)], time, dt);
      for (int32_t j : g.junctions) {
        DynamicJunction& junction = m.junctions[static_cast<size_t>(j)];
        for (int32_t c = 0; c < 3; ++c)
          junction.ahead_r[c] = junction.r[c], junction.ahead_v[c] = junction.v[c];
      }
      advance_lines(m, g, true, dt);
      g.ahead_given = true;
    }
    g.time = time;
  }
  // The body ends' motion since the advance and from their mean places ahead, then every
  // line's end forces.
  for (size_t b = 0; b < nb; ++b) {
    const DynamicGeneralLine& d = m.lines[static_cast<size_t>(g.body_ends[2 * b])];
    const DynamicGeneralLine::End& e = d.ends[g.body_ends[2 * b + 1]];
    double now[3];
    end_position(e, state, now);
    for (int32_t c = 0; c < 3; ++c) {
      g.motion[3 * b + c] = now[c] - e.placed[c];
      g.ahead_motion[3 * b + c] = now[c] - e.mean_place[c];
    }
  }
  for (int32_t k : g.lines) {
    DynamicGeneralLine& d = m.lines[static_cast<size_t>(k)];
    double f[2][3];
    end_forces(d.model, f);
    for (size_t b = 0; b < nb; ++b) {
      if (g.body_ends[2 * b] != k) continue;
      DynamicGeneralLine::End& e = d.ends[g.body_ends[2 * b + 1]];
      double* fa = f[g.body_ends[2 * b + 1]];
      double own[3], took[3];
      for (int32_t i = 0; i < 3; ++i) {
        own[i] = fa[i];
        took[i] = e.mean_force[i];
        for (size_t c = 0; c < 3 * nb; ++c) {
          own[i] += g.stiffness[(3 * b + i) * 3 * nb + c] * g.motion[c];
          took[i] += g.stiffness[(3 * b + i) * 3 * nb + c] * g.ahead_motion[c];
        }
      }
      e.tension = std::sqrt(dot3(own, own));
      const bool ahead = g.ahead_given && e.ahead;
      for (int32_t i = 0; i < 3; ++i) fa[i] = ahead ? took[i] : own[i];
      if (advanced) {
        // Where the end is now: its place at the advance with its motion since.
        const double at[3] = {e.placed[0] + g.motion[3 * b], e.placed[1] + g.motion[3 * b + 1],
                              e.placed[2] + g.motion[3 * b + 2]};
        watch_end(d, g.body_ends[2 * b + 1], &g.stiffness[3 * b * 3 * nb + 3 * b],
                  static_cast<int32_t>(3 * nb), at, time, lpu);
      }
    }
    if (!hand_over(d, f, v, time, lpu, ierr)) return false;
  }
  return true;
}

}  // namespace

bool FODYGL(int32_t* iw, const int32_t* ipdms, const double* state, const double* velloc,
            double time, int32_t iter, int32_t lpu, int32_t& ierr) {
  DynamicGeneralLines& m = dynamic_general_lines();
  if (m.lines.empty()) return true;
  const GeneralLineSubArrays g = general_line_sub_arrays(iw, ipdms);
  const Views v = views(iw, ipdms, g);
  for (DynamicGeneralLine& d : m.lines) {
    if (d.group >= 0) continue;  // advanced with its group
    DynamicLine& line = d.model;
    double now[2][3], vel[2][3];
    bool known = true, advanced = false;
    for (int32_t a = 0; a < 2; ++a) {
      end_position(d.ends[a], state, now[a]);
      known = end_velocity(d.ends[a], state, velloc, now[a], vel[a]) && known;
    }
    if (!d.started) {
      // The bodies may have been placed since the preparation: once more at rest where the
      // ends are now.
      double moved = 0.0;
      for (int32_t a = 0; a < 2; ++a)
        for (int32_t j = 0; j < 3; ++j) moved += std::fabs(now[a][j] - d.ends[a].placed[j]);
      if (moved > 1.0e-6 && !settle_at(line, now)) {
        fio::put(lpu, " *** ERROR, DYNAMIC GENERAL LINE " + d.name +
                          ": ITS STATIC PROFILE WAS NOT FOUND AT ITS ENDS' START");
        ierr = -1;
        TRACE_ERROR_RETURN("FODYGL", 200, lpu, ierr);
        return false;
      }
      d.started = true;
      d.time = time;
      for (int32_t a = 0; a < 2; ++a)
        for (int32_t j = 0; j < 3; ++j) {
          d.ends[a].placed[j] = now[a][j];
          d.ends[a].placed_velocity[j] = known ? vel[a][j] : 0.0;
          line.velocity(end_node(line, a))[j] = d.ends[a].placed_velocity[j];
        }
    } else if (iter == 0 && time > d.time) {
      advanced = true;
      // Both ends on their Hermite paths over the step (without the bodies' velocities, on
      // their chords), in sub-steps of the line's own; then its copy over the step ahead.
      const double dt = time - d.time;
      if (!known)
        for (int32_t a = 0; a < 2; ++a)
          for (int32_t j = 0; j < 3; ++j) {
            vel[a][j] = (now[a][j] - d.ends[a].placed[j]) / dt;
            d.ends[a].placed_velocity[j] = vel[a][j];
          }
      for (int32_t a = 0; a < 2; ++a)
        for (int32_t j = 0; j < 3; ++j) {
          d.ends[a].now[j] = now[a][j];
          d.ends[a].now_velocity[j] = vel[a][j];
        }
      take_dynamic_line_step_waves(d.waves, d.model, d.time, time);
      advance_line(d, false, dt);
      d.time = time;
      for (int32_t a = 0; a < 2; ++a) {
        DynamicGeneralLine::End& e = d.ends[a];
        predict_end(e, e.placed_velocity, dt);
        for (int32_t j = 0; j < 3; ++j) e.placed[j] = now[a][j], e.placed_velocity[j] = vel[a][j];
      }
      if (d.runs_ahead) {
        start_ahead(d, time, dt);
        advance_line(d, true, dt);
        d.ahead_given = true;
      }
    }
    // The force on each end as the line stands or, on a body that takes it, the copy's mean over
    // the step ahead, with the quasi-static stiffness times the ends' places less theirs at the
    // last advance or their mean places ahead (a later stage of the integrator in the same step
    // sees the line stiffen as the static line would, not a step late).
    double f[2][3];
    end_forces(line, f);
    for (int32_t a = 0; a < 2; ++a) {
      DynamicGeneralLine::End& e = d.ends[a];
      double own[3], took[3];
      for (int32_t i = 0; i < 3; ++i) {
        own[i] = f[a][i];
        took[i] = e.mean_force[i];
        for (int32_t c = 0; c < 6; ++c) {
          const DynamicGeneralLine::End& b = d.ends[c / 3];
          own[i] += d.stiffness[6 * (3 * a + i) + c] * (now[c / 3][c % 3] - b.placed[c % 3]);
          took[i] += d.stiffness[6 * (3 * a + i) + c] * (now[c / 3][c % 3] - b.mean_place[c % 3]);
        }
      }
      e.tension = std::sqrt(dot3(own, own));
      const bool ahead = d.ahead_given && e.ahead;
      for (int32_t i = 0; i < 3; ++i) f[a][i] = ahead ? took[i] : own[i];
      if (advanced) watch_end(d, a, &d.stiffness[6 * 3 * a + 3 * a], 6, now[a], time, lpu);
    }
    if (!hand_over(d, f, v, time, lpu, ierr)) return false;
  }
  for (DynamicLineGroup& g : m.groups)
    if (!advance_group(m, g, state, velloc, time, iter, v, lpu, ierr)) return false;
  return true;
}

}  // namespace vork
