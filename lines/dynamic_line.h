// A mooring line with its own dynamics: a lumped-mass model of a cable from an anchor to a
// fairlead, for the catenary lines of a positioning system whose tension must follow the line's
// inertia, drag and seabed contact rather than its static characteristic.
//
// The line is cut into elements (the segments of the line data, each into its own number of
// elements). Node 0 is the anchor, node N the fairlead; every element carries an axial spring of
// stiffness EA (or a non-linear curve of its strain) over its unstretched length with an axial
// damper (Kelvin-Voigt) and no compression: a shortened element holds zero tension. Each node
// carries half the mass, the submerged weight and the added mass of its two elements, the point
// masses and the net buoyancy of the buoys and clump weights placed at it (constant, ended at the
// free surface for a buoy of a volume, or a table of the node's height; the seabed's spring
// carries a clump's weight with the line's), Morison drag on the velocity relative to the
// current (normal and tangential to each element, split to its two nodes; the current uniform, or one velocity per
// element; the waves' particle velocity added where set_step_waves gives it, with the water's
// inertia of their acceleration) and, inside the seabed (a plane, flat or
// sloping), a spring and damper normal to it with Coulomb friction on the node's velocity along
// it, regularised smoothly about zero. The added mass is that of the displaced water, normal to
// the line's local tangent (coefficient Can) and along it (Cat). The equations and the
// references are in docs/dynamic-lines.md.
//
// Units are the suite's generic ones: [L], [T], [M] and [F] = [M L/T**2], global axes, z up.
//
// Integration: semi-implicit (symplectic) Euler per sub-step, explicit in the element forces.
// Stability limit: the sub-step must stay below 2 / omega_max (bounded by Gershgorin's rows: the
// axial springs, the seabed spring and a buoy table's slope as a vertical spring at its node),
// shortened for the explicit axial damping; stable_substep() gives kStabilityFactor of that
// limit, and step() divides a step into enough sub-steps of it. The seabed's damper and its
// friction are taken implicitly in the velocity update, so neither bounds the sub-step. An
// element that snaps taut from slack carries at least kSnapDamping for a while after (what keeps
// a line undamped through slack and snap from running away). Nothing is allocated after build()
// on a step's path; settle() (the start's equilibrium) works in vectors of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/checks.h"
#include "core/geometry.h"

namespace vork {

// One segment of uniform properties, counted from the anchor.
struct DynamicLineSegment {
  double length = 0;         // unstretched [L]
  int32_t elements = 1;      // lumped-mass elements of the segment (>= 1)
  double diameter = 0;       // hydrodynamic diameter [L]: drag and added mass (> 0)
  double mass = 0;           // mass per unit length in air [M/L] (> 0)
  double weight = 0;         // submerged weight per unit length [F/L], downwards positive
  double ea = 0;             // axial stiffness [F] (> 0)
  // Fraction of critical damping of one element's axial mode [-] (0 to 10): one end held, the
  // other carrying half the element's mass with its tangential added mass, so that the damper
  // is zeta sqrt(2 EA (m + Cat rho A)) [F T/L] on the element's stretching speed.
  double axial_damping = 0;
  double cdn = 0, cdt = 0;   // drag coefficients normal and tangential [-], on the diameter
  double can = 1, cat = 0;   // added-mass coefficients normal and tangential [-] (>= 0)
  double friction = 0;       // seabed friction coefficient [-], axial and lateral alike
  // A non-linear elongation curve in place of EA: the axial force [F] at the strain [-], both
  // from (0, 0) and increasing, extrapolated beyond the last point along its last interval;
  // empty for a constant EA.
  std::vector<double> curve_strain = {}, curve_tension = {};
};

// A buoy or a clump weight at a node (1 .. N - 1 between segments, or an end that is free).
struct DynamicLinePoint {
  int32_t node = 0;
  double mass = 0;          // [M]
  double net_buoyancy = 0;  // upwards force less its weight [F]; a clump's is negative
  double added_mass = 0;    // [M], in every direction
  // The net buoyancy [F] as a table of the node's height z [L] (heights strictly decreasing,
  // the end values held beyond them) in place of net_buoyancy; empty for a constant force.
  std::vector<double> heights = {}, forces = {};
  // A buoy's displaced volume [L**3] (> 0 with a constant net_buoyancy > 0): its force then ends
  // at the free surface, z = 0, as the volume of a sphere hanging from the node surfaces
  // (spherical_buoyancy_fraction); 0 holds the force at any height.
  double volume = 0;
};

// The submerged fraction [-] of a sphere of radius `radius` [L] whose lowest point is at z [L]
// (the free surface at z = 0): 1 from z <= -2 radius, 0 from z >= 0, a spherical cap between, with
// its derivative d/dz [1/L] into `slope` when given. What ends a buoy's force at the surface.
double spherical_buoyancy_fraction(double z, double radius, double* slope = nullptr);

// The place p [L] and velocity v [L/T] at the fraction s in [0, 1] of a step of dt [T] on the
// cubic Hermite path from p0 with velocity v0 to p1 with v1 (3 values each): the path along which
// step() moves the fairlead, for a caller that moves a line's other end (or both) the same way.
void hermite_path(const double* p0, const double* v0, const double* p1, const double* v1,
                  double s, double dt, double* p, double* v);

// Where a point at p [L] with velocity v [L/T] goes over the next step of dt [T] at the
// acceleration of the step just taken, whose start had the velocity v_before: its place `to` and
// velocity `to_velocity` at that step's end (3 values each), the end of the path a line run
// ahead of its body takes.
void predict_step_end(const double* p, const double* v, const double* v_before, double dt,
                      double* to, double* to_velocity);

// The water and the seabed the line lies in.
struct DynamicLineEnvironment {
  double density = 1.025;            // [M/L**3]
  double gravity = kStandardGravityD;  // [L/T**2]
  double seabed_level = -1.0e30;     // z of the seabed at seabed_origin [L]; none below -1e29
  // A seabed plane rising at seabed_slope [rad] along the horizontal unit vector
  // seabed_direction from the point seabed_origin (x, y [L]), level across it; 0: flat.
  double seabed_slope = 0.0;
  double seabed_origin[2] = {0, 0};
  double seabed_direction[2] = {1, 0};
  // The seabed spring per unit length of line: the line's submerged weight sinks it by this
  // fraction of its diameter [-]; damped at this fraction of critical [-].
  double seabed_penetration = 0.01;
  double seabed_damping = 1.0;
  // Uniform current velocity [L/T], global axes; DynamicLine::set_element_currents gives each
  // element its own in its place.
  double current[3] = {0, 0, 0};
  // Seabed friction mu N is reached smoothly: mu N v / sqrt(v^2 + vf^2) on the velocity v
  // along the seabed of a node in contact, vf this regularising velocity [L/T].
  double friction_velocity = 1.0e-3;
};

// The sub-step is this fraction of the explicit scheme's stability limit 2 / omega_max
// (sqrt(1 + zeta^2) - zeta), omega_max the Gershgorin bound of the stiffest node's row and zeta
// the axial damping of the highest mode (sqrt 2 times an element's): a margin for what the bound
// leaves out (the elements' transverse stiffness T / l, the drag, a slack element's snap).
inline constexpr double kStabilityFactor = 0.85;
// The largest axial damping ratio a segment takes [-]: beyond it the damper's explicit update
// shrinks the sub-step tenfold and more, and a line so damped is no longer a line.
inline constexpr double kLargestAxialDamping = 10.0;
// The least axial damping ratio an element's damper carries [-] while it snaps: from the force
// evaluation at which it was slack for the next kSnapSubsteps. In the explicit sub-step an
// element that snaps taut from slack can leave with more energy than it came with (the scheme
// keeps a shifted energy, and the shift jumps with the stiffness), and a line undamped through
// slack and snap, its elements ringing at the top of their band, keeps what each snap gives
// until it runs away. Two percent of critical at the stable sub-step takes that ringing out and
// is nothing at the frequencies of the line's motion; it stays within kStabilityFactor's margin
// (the sub-step shortened by 3 %). Like the energy a snap gives, it goes with the square of the
// sub-step (h / stable_substep())^2, and a line that never goes slack keeps its energy undamped.
inline constexpr double kSnapDamping = 0.02;
inline constexpr int32_t kSnapSubsteps = 1000;
// A line whose stable sub-step is smaller than this is refused [T]: its elements are too short
// or too stiff for a run to finish.
inline constexpr double kSmallestSubstep = 1.0e-5;

class DynamicLine {
 public:
  // The line of `segments` between `anchor` and `fairlead` [L], the anchor end fixed unless
  // anchor_fixed is false (a hanging line), the fairlead end moved by step() unless
  // fairlead_prescribed is false. Its nodes start on `start` (3 (N + 1) values, anchor first) or,
  // when start is empty, on the elastic catenary of the mean submerged weight between the ends
  // (resting on the seabed where it reaches it), in closed form. False with `message` naming
  // what is missing or wrong.
  bool build(const std::vector<DynamicLineSegment>& segments,
             const std::vector<DynamicLinePoint>& points, const DynamicLineEnvironment& env,
             const double* anchor, const double* fairlead, const std::vector<double>& start,
             std::string& message, bool anchor_fixed = true, bool fairlead_prescribed = true);

  // The static equilibrium of the line with its ends where they are (Newton on the free nodes'
  // positions, from the present ones): velocities zero, the current's drag at rest included
  // (where it does not converge at once, with the current raised to its value in steps). A line
  // with a slack part on the seabed that has no rest in the current rests as in still water
  // (rests_in_still_water()). False when it does not converge.
  bool settle(int32_t max_iterations = 100);
  // Whether the last settle() in a current left the line at its still-water rest: a slack part
  // on the seabed, which the current's drag would sweep along it, with nothing to hold it.
  bool rests_in_still_water() const { return rests_in_still_water_; }
  // Whether an element lying on the seabed at both its nodes holds no tension (at the last force
  // evaluation): the line lies slack there.
  bool slack_on_seabed() const;

  // Advances the line over dt [T] while the fairlead moves from where it is with the velocity
  // its node has to `fairlead` [L] with the velocity `velocity` [L/T] at the end, along the
  // cubic Hermite path of those two places and velocities (smooth in position and velocity
  // across steps: the body's own motion to third order within the step); a line whose fairlead
  // is not prescribed ignores both. Sub-steps of at most stable_substep(). With mean_force and
  // mean_place given (a line whose fairlead is prescribed), the mean over the sub-steps of the
  // line's force on its fairlead [F] and of the fairlead's place [L] go into them (3 each).
  void step(double dt, const double* fairlead, const double* velocity,
            double* mean_force = nullptr, double* mean_place = nullptr);
  // Divides the sub-step by `factor` (>= 1): a finer run of the same line, to see that its
  // answer does not hang on the sub-step.
  void refine_substep(double factor) {
    if (factor >= 1.0) substep_ /= factor;
  }
  // One sub-step of h (h <= stable_substep()) with the fairlead moving on at its node's present
  // velocity.
  void substep(double h);

  // The force of the line on the fairlead [F] with the fairlead at `fairlead`: the top element's
  // tension (the element stretched to there from node N - 1 as it stands) and the fairlead
  // node's share of the weight, drag and seabed force at the last evaluation. The body carries
  // that node; its mass share rides with the body's own (half an element's, not added to it).
  void fairlead_force(const double* fairlead, double* force) const;

  // Constant loads on the nodes besides their weight and buoyancy (3 (N + 1) values, global
  // axes, anchor first) [F]; empty for none. What holds a line started on the static shape of
  // another model of it (the cable solver's) in equilibrium there, at rest.
  void set_node_loads(const std::vector<double>& loads) { load_ = loads; }

  // The current velocity at each element [L/T], global axes (3 values per element, anchor
  // first), in place of the environment's uniform one: what a current varying with depth gives
  // each element where it lies. Set before settle() for the line to start where the current
  // holds it; empty goes back to the uniform current. False (nothing changed) for another
  // count of values or a value that is no number.
  bool set_element_currents(const std::vector<double>& u);
  bool has_element_currents() const { return !uc_.empty(); }

  // The undisturbed wave particle kinematics over the next step(): 6 values per node (its
  // velocity [L/T], then its acceleration [L/T**2], global axes, anchor first) at the step's start
  // and at its end, copied. Within the step a node's particle velocity follows the cubic in time
  // with these velocities at the ends and these accelerations as its slopes there, its
  // acceleration the cubic's derivative; each element takes the mean of its two nodes'. The drag
  // is then on the velocity relative to the water's (current and waves), and each element adds
  // the water's inertia on its nodes, half each: rho A l0 (a + Can a_n + Cat a_t) (Froude-Krylov
  // and added mass, normal and along the element). nullptr for either: no waves from the next
  // step on. The kinematics of the step's end stay for evaluate_forces() after it; settle()
  // leaves the waves out. Nothing is allocated after the first call.
  void set_step_waves(const double* start, const double* end);
  bool has_waves() const { return waves_; }
  // The waves of set_step_waves() at the fraction s in [0, 1] of a step of dt [T], for the
  // forces of the next substep() or evaluate_forces(): what step() does at each of its sub-steps,
  // for a caller that advances the line sub-step by sub-step itself (s 1: the step's end).
  void set_wave_fraction(double s, double dt) {
    if (waves_) waves_at(s, dt);
  }
  // The middle of element e (0 .. N - 1) as it stands [L], into mid.
  void element_middle(int32_t e, double* mid) const {
    VORK_CHECK(e >= 0 && e < n_, "DynamicLine::element_middle", "element", e, "elements", n_);
    const double* r = &r_[3 * static_cast<size_t>(e)];
    for (int32_t j = 0; j < 3; ++j) mid[j] = 0.5 * (r[j] + r[3 + j]);
  }

  int32_t nodes() const { return n_ + 1; }
  int32_t elements() const { return n_; }
  const double* position(int32_t node) const { return &r_[node_word(node)]; }
  const double* velocity(int32_t node) const { return &v_[node_word(node)]; }
  double* position(int32_t node) { return &r_[node_word(node)]; }
  double* velocity(int32_t node) { return &v_[node_word(node)]; }
  // The mass of node i (0 .. N) with its added mass normal to the line [M], as build() lumps
  // them: half of each of its elements' and its buoys' and clump weights'.
  double node_inertia(int32_t i) const {
    VORK_CHECK(i >= 0 && i <= n_, "DynamicLine::node_inertia", "node", i, "elements", n_);
    return m_[static_cast<size_t>(i)] + an_[static_cast<size_t>(i)];
  }
  // Axial tension of element e (0 .. N - 1) at the last force evaluation [F].
  double tension(int32_t e) const {
    VORK_CHECK(e >= 0 && e < n_, "DynamicLine::tension", "element", e, "elements", n_);
    return t_[static_cast<size_t>(e)];
  }
  // The magnitude of the force on the fairlead at the last evaluation (its node's share with
  // the top element's tension) [F]: what the fairlead holds, as a static line's top tension.
  double fairlead_tension() const;
  double anchor_tension() const { return t_[0]; }
  // Unstretched length of the line on the seabed (nodes in contact, half an element each side).
  double grounded_length() const;
  double stable_substep() const { return substep_; }
  // Kinetic (with the added mass), elastic, gravity and seabed energy [F L].
  double energy() const;
  // Forces on every node at the present state (3 (N + 1) values); the accelerations follow.
  void evaluate_forces();
  const double* node_force(int32_t node) const { return &f_[node_word(node)]; }

 private:
  // The steps of build(), in its order, over what they hand on to each other (Lumping): the
  // arrays sized for n_ elements; the seabed plane (false: its slope is not below 90 degrees);
  // each element's properties and its share of its nodes' masses, added masses, weights,
  // friction and seabed spring, with a segment's elongation curve stored (add_curve: its index,
  // -1 none, and its steepest slope into ea); the buoys and clump weights at their nodes; the
  // stable sub-step with the seabed's damping and the inverse masses; the nodes' start shape and
  // the ends where they are. False with `message` where build() gives it.
  struct Lumping;
  void size_arrays(Lumping& lump);
  bool place_seabed(bool seabed, std::string& message);
  int32_t add_curve(const DynamicLineSegment& g, double& ea);
  void lump_elements(const std::vector<DynamicLineSegment>& segments, Lumping& lump);
  bool add_points(const std::vector<DynamicLinePoint>& points, Lumping& lump,
                  std::string& message);
  bool choose_substep(const Lumping& lump, std::string& message);
  bool place_start(const std::vector<double>& start, const double* anchor,
                   const double* fairlead, const Lumping& lump, std::string& message);
  // The first of node i's three words in the node arrays (0 .. N).
  size_t node_word(int32_t i) const {
    VORK_CHECK(i >= 0 && i <= n_, "DynamicLine::node", "node", i, "elements", n_);
    return 3 * static_cast<size_t>(i);
  }
  // The wave kinematics of every node at the fraction s of a step of dt [T] into wn_.
  void waves_at(double s, double dt);
  // Element e's share of the waves (q its unit tangent): their velocity at its middle added to
  // the relative velocity vr of its drag, the water's inertia on its two nodes.
  void add_wave_inertia(size_t e, const double* q, double* vr);
  // friction false leaves the seabed friction out (the settling's relaxation).
  void accelerate(double h, bool friction = true);
  // One Newton solve of settle() from where the line stands, in the current as it is, in the
  // named steps below over the free nodes of a `Settling` (dynamic_line.cpp).
  bool settle_once(int32_t max_iterations);
  struct Settling;
  // The static residual (velocities zero: no drag, no damping) on the free nodes into s.res,
  // its sum of squares into s.squares: the largest force on a free node.
  double settle_residual(Settling& s);
  // The Jacobian of that residual into s.jac, slack elements at their full axial stiffness
  // when `taut` (the retry of a step that stalled).
  void settle_jacobian(Settling& s, bool taut);
  // Damped sub-steps towards the equilibrium where Newton's steps stall.
  void settle_relax(Settling& s);
  // How far node i lies inside the seabed, normal to it [L] (negative above it).
  double penetration(size_t i) const {
    const double* r = &r_[3 * i];
    return -(sn_[0] * r[0] + sn_[1] * r[1] + sn_[2] * r[2] + sd_);
  }
  // The net buoyancy of table point p at height z [F] with its slope dF/dz [F/L], and the
  // table's integral from its first height to z [F L].
  double point_force(size_t p, double z, double* slope = nullptr) const;
  double point_work(size_t p, double z) const;
  // The axial force of element e at `strain` > 0 [F] (EA strain, or its curve's) with its slope
  // dT/dstrain [F], and the work of stretching it there, l0 times the force's integral [F L].
  double axial_force(size_t e, double strain, double* slope = nullptr) const;
  double axial_work(size_t e, double strain) const;
  bool node_free(int32_t i) const {
    return (i > 0 && i < n_) || (i == 0 && !anchor_fixed_) || (i == n_ && !fairlead_prescribed_);
  }

  int32_t n_ = 0;                     // elements
  bool anchor_fixed_ = true, fairlead_prescribed_ = true;
  DynamicLineEnvironment env_;
  double substep_ = 0;                // [T]
  // Per element: unstretched length, EA, damping [F T], normal and tangential drag factors
  // 0.5 rho Cd D l0 [M/L], tension.
  std::vector<double> l0_, ea_, ca_, dn_, dt_, t_;
  // Per element the damper [F T] that raises its damping to kSnapDamping while it snaps, and the
  // force evaluations since it was last slack (kSnapSubsteps and beyond: none).
  std::vector<double> cs_;
  std::vector<int32_t> since_slack_;
  double snap_ = 1.0;  // the snap damper's share at the present sub-step [-]
  // Per node: mass, normal and tangential added mass [M], vertical force (weight and buoyancy)
  // [F], seabed stiffness [F/L] and damping [F T/L].
  std::vector<double> m_, an_, at_, fz_, kb_, cb_;
  // Per element the inverse of its unstretched length [1/L]; per node the inverses of its mass
  // with the normal and with the tangential added mass [1/M]: the sub-step divides by none.
  std::vector<double> il0_, inn_, itt_;
  // Per node, 3 each: position, velocity, force.
  std::vector<double> r_, v_, f_;
  // Buoys of a constant force that ends at the free surface: node, net buoyancy submerged [F] and
  // the radius of the sphere of its volume [L]; fz_ leaves their force out.
  std::vector<int32_t> sphere_node_;
  std::vector<double> sphere_force_, sphere_radius_;
  // Buoys and clump weights given by a table of height: node, first table entry and entries
  // (heights then forces in tab_z_, tab_f_); fz_ leaves their force out.
  std::vector<int32_t> tab_node_, tab_first_, tab_count_;
  std::vector<double> tab_z_, tab_f_;
  // Per element its elongation curve (-1 none: EA, which then is the curve's steepest slope for
  // the sub-step and the damping): first entry and entries of strains and forces.
  std::vector<int32_t> curve_of_, curve_first_, curve_count_;
  std::vector<double> curve_eps_, curve_t_;
  // Per node: seabed friction coefficient [-] (the mean of its elements' by length) and the
  // seabed's normal force at the last evaluation [F]; has_friction_ when any mu is not zero.
  std::vector<double> mu_, nf_;
  // The seabed plane: unit normal (upwards) and offset, n . r + d = 0 on it.
  double sn_[3] = {0, 0, 1}, sd_ = 0;
  bool has_friction_ = false;
  bool rests_in_still_water_ = false;
  double fair_share_[3] = {0, 0, 0};  // the fairlead node's weight, drag and seabed force [F]
  // Waves: per node, 6 each, the particle kinematics at the step's start, end and where the
  // forces are evaluated (wn_); per element rho A l0, Can rho A l0 and Cat rho A l0 [M]. waves_
  // while set_step_waves() gave them.
  std::vector<double> w0_, w1_, wn_, wfk_, wcn_, wct_;
  bool waves_ = false;
  std::vector<double> load_;          // per node, 3 each: the constant loads [F]; empty none
  std::vector<double> uc_;            // per element, 3 each: its current [L/T]; empty uniform
};

}  // namespace vork
