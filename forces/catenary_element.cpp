// A positioning line by its characteristic table.
#include "forces/catenary_element.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "forces/element_failure.h"
#include "forces/federation_export.h"
#include "forces/positioning_force.h"
#include "forces/state_commit.h"
#include "core/checks.h"
#include "core/geometry.h"
#include "core/interpolation.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/module_codes.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "lines/line_profile.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

constexpr int32_t kMaxDamperIterations = 50;
constexpr float kDamperTolerance = 1.0e-7f;
// Below this horizontal distance [L] the line hangs straight down: no horizontal force.
constexpr float kVerticalLineDistance = 1.0f;
constexpr int32_t kFirstTableType = 3, kLastTableType = 6;

float signed_root(float q) { return q >= 0.0f ? std::sqrt(q) : -std::sqrt(-q); }
double signed_root(double q) { return q >= 0.0 ? std::sqrt(q) : -std::sqrt(-q); }

void put_line(int32_t lpu, const char* text) { fio::put(lpu, text); }

// XH outside the table's horizontal range. `length` is the unstretched length of a line whose
// table was computed [L] (0 for a table given directly) and `reach` the straight distance from
// the fairlead to the anchor [L]: a line shorter than that reaches its anchor only stretched
// taut, and `needed` is the tension it would take there at least [F] (0 when not known): a TMAX
// above it is what extends the table.
// The first line says it all (the line, when in a time-domain run with `step` >= 1, and how far
// outside), so that a run's first error line names the line and the step.
void extrapolation_message(int32_t type, int32_t iel, int32_t ib, float xh, float lo, float hi,
                           float length, float reach, float tmax, float needed, float time,
                           int32_t step, int32_t lpu) {
  const std::string metre(unit_names().length.cs().trimmed());
  const std::string m = " " + metre;
  fio::Rec r;
  r.A(" *** ERROR: positioning element").I(iel, 4).A(" of body").I(ib, 3)
      .A(" has left its line characteristic table");
  if (step >= 1)
    r.A(" at time ").F(time, 10, 2).X(1).A(unit_names().time.cs().trimmed()).A(", step")
        .I(step, 8);
  if (xh > hi || xh < lo) {
    const float by = xh > hi ? xh - hi : lo - xh;
    r.A(": ").F(by, 9, 2).A(m).A(xh > hi ? " beyond its upper limit" : " short of its lower limit");
  }
  fio::put(lpu, r);
  put_line(lpu, "* Attempt to extrapolate on line characteristics.");
  r.clear().A("* Positioning element ").I(iel, 3).A("  Body number").I(ib, 3);
  fio::put(lpu, r);
  r.clear().A("* Specified horisontal distance : ").F(xh, 5, 0).A(m);
  fio::put(lpu, r);
  r.clear().A("* Lower limit in characteristics: ").F(lo, 5, 0).A(m);
  fio::put(lpu, r);
  r.clear().A("* Upper limit in characteristics: ").F(hi, 5, 0).A(m);
  fio::put(lpu, r);
  if (type == kDirectInputLine) {
    put_line(lpu, "* Solution: Increase horiontal range of line characteristics");
    return;
  }
  if (xh > hi && length > 0.0f && reach >= length) {
    const std::string force = " " + std::string(CONVERT_UNIT_LABEL("(F)").trimmed());
    r.clear().A("* The line is taut: its unstretched length is ").F(length, 7, 1).A(m).A(",");
    fio::put(lpu, r);
    r.clear().A("* the distance from its fairlead to the anchor is ").F(reach, 7, 1).A(m)
        .A(": it reaches");
    fio::put(lpu, r);
    r.clear().A("* so far only stretched, and its table ends at its TMAX of ").E(tmax, 10, 4)
        .A(force).A(".");
    fio::put(lpu, r);
    if (needed > tmax) {
      r.clear().A("* Stretched that far, its tension would be at least about ")
          .E(needed, 10, 4).A(force).A(".");
      fio::put(lpu, r);
    }
    put_line(lpu, needed > tmax
                      ? "* A TMAX above that in the LINE CHARacteristics DATA extends the table (hold"
                      : "* A larger TMAX in the LINE CHARacteristics DATA extends the table (hold");
    put_line(lpu,
             "* that tension against the line's breaking strength); a longer line (the segment");
    put_line(lpu, "* lengths) or its anchor or fairlead placed closer lowers the tension.");
    return;
  }
  static const char* const kAdvice[] = {
      "* Try to increase the horisontal range of the line characteristics.",
      "* The upper limit is increased by increasing the parameter",
      "* TMAX in the LINE CHARacteristics DATA.",
      "* The lower limit may be altered by changing the parameter",
      "* THMIN. Both increasing and decreasing this parameter",
      "* may decrease the lower boundary.",
      "* The range of the calulated line characteristics may be",
      "* inspected in KEPLAN under \"Positioning system\" in ",
      "* \"Modify system description\" in the main menu."};
  for (const char* line : kAdvice) put_line(lpu, line);
}

// The top tension at XH beyond the table's last distance [F]: the chord of the last two points
// carried on, at the level nearest the vertical distance zv (0 when the chord does not rise).
float tension_beyond_table(const float* xs, const float* zs, const float* tension, int32_t a,
                           int32_t b, float xh, float zv) {
  VORK_CHECK(a >= 2 && b >= 1, "tension_beyond_table", "a", a, "b", b);
  int32_t j = 0;
  for (int32_t k = 1; k < b; ++k)
    if (std::fabs(zs[k] - zv) < std::fabs(zs[j] - zv)) j = k;
  const float* t = tension + static_cast<int64_t>(j) * a;
  const float run = xs[a - 1] - xs[a - 2], rise = t[a - 1] - t[a - 2];
  if (!(run > 0.0f) || !(rise > 0.0f)) return 0.0f;
  return t[a - 1] + rise / run * (xh - xs[a - 1]);
}

// Any other failure: the element named, IERR -1 and the trace.
void element_failure(int32_t iel, int32_t ib, int32_t label, int32_t lpu, int32_t& ierr) {
  fio::Rec r;
  r.A("   Body:").I(ib, 3).A("   Positioning element ").I(iel, 3);
  fio::put(lpu, r);
  traced_error_exit(true, "FOCAT", label, lpu, ierr);
}

// The export lists of a body's catenary system: points (x, y, z) and tensions of its exported
// lines, and the work lists of the profile interpolation. They grow to the largest body once.
struct CatenaryExportLists {
  std::vector<double> points, tensions, line_points, line_tensions;
  std::vector<float> work;
};
CatenaryExportLists& catenary_export_lists() { return rt().state<CatenaryExportLists>(); }

// The lists are reset at the body's first line and sent at its last on every way out of FOCAT,
// a broken or failing last line included, so that they never hold more than one body's lines.
class CatenaryExportSend {
 public:
  CatenaryExportSend(int32_t module, int32_t iel, int32_t ib, int32_t group, int32_t ncat,
                     int32_t icat, int32_t lpu, int32_t& ierr)
      : module_(module), iel_(iel), ib_(ib), group_(group), last_(icat == ncat), lpu_(lpu),
        ierr_(ierr) {
    if (icat == 1) clear();
  }
  ~CatenaryExportSend() {
    CatenaryExportLists& x = catenary_export_lists();
    if (!last_ || module_ != 3 || x.points.empty()) return;
    const FederationValues items[2] = {
        {kHlaNodeCoordinates, x.points.data(), static_cast<int32_t>(x.points.size())},
        {kHlaElementResults, x.tensions.data(), static_cast<int32_t>(x.tensions.size())}};
    const bool sent = export_federation_object(kHlaCatenarySystem, ib_, group_, items, 2);
    clear();
    if (!sent) element_failure(iel_, ib_, 400, lpu_, ierr_);
  }

 private:
  static void clear() {
    catenary_export_lists().points.clear();
    catenary_export_lists().tensions.clear();
  }
  int32_t module_, iel_, ib_, group_;
  bool last_;
  int32_t lpu_;
  int32_t& ierr_;
};

// Appends line (kint, real) with its fairlead at `fair` (global) and tension t: its stored
// profile when it keeps one, else the fairlead and the anchor with the one tension.
void append_export(int32_t* kint, float* real, const float* profiles, const double* fair, float t) {
  CatenaryExportLists& x = catenary_export_lists();
  const CatenaryLineRecord<int32_t> line = catenary_line(kint, real);
  const double factor = federation_force_factor();
  if (line[kLineType] == kDirectInputLine || line.profile_switch() == 0 || profiles == nullptr) {
    const double ends[6] = {fair[0], fair[1], fair[2], line.anchor(0), line.anchor(1),
                            line.anchor(2)};
    x.points.insert(x.points.end(), ends, ends + 6);
    x.tensions.push_back(t * factor);
    return;
  }
  const int32_t nn = line.profile_elements() + 1;
  if (x.work.size() < 3 * static_cast<size_t>(nn)) x.work.resize(3 * static_cast<size_t>(nn));
  if (x.line_points.size() < 3 * static_cast<size_t>(nn)) x.line_points.resize(3 * static_cast<size_t>(nn));
  if (x.line_tensions.size() < static_cast<size_t>(nn)) x.line_tensions.resize(nn);
  const float fl[3] = {static_cast<float>(fair[0]), static_cast<float>(fair[1]),
                       static_cast<float>(fair[2])};
  int32_t n = 0;
  CATENARY_LINE_PROFILE(kint, real, fl, profiles, x.work.data(), x.work.data() + nn,
                        x.work.data() + 2 * nn, x.line_points.data(), x.line_tensions.data(), n,
                        static_cast<float>(factor));
  x.points.insert(x.points.end(), x.line_points.begin(), x.line_points.begin() + 3 * n);
  x.tensions.insert(x.tensions.end(), x.line_tensions.begin(), x.line_tensions.begin() + (n - 1));
}

// The implicit step x = x0 + b v(x) of the damper, v(x) = sign(q) sqrt|q|, q = (W D - k x) / c:
// with u = v(x) it is the quadratic c u|u| + k b u = R, R = W D - k x0, whose root of the sign
// of R is u = 2 R / (k b + sqrt((k b)^2 + 4 c |R|)). Exact; c = 0 gives x = W D / k.
double damper_implicit(double x0, double b, double w, double d, double c, double k) {
  const double r = w * d - k * x0, kb = k * b;
  const double den = kb + std::sqrt(kb * kb + 4.0 * std::max(c, 0.0) * std::fabs(r));
  return den > 0.0 ? x0 + b * (2.0 * r / den) : x0;
}

// One sub-step s of the damper from (x0, D0, c0, k0) to (D, c, k): the trapezoidal rule where
// its linearised time constant 2 c |v| / k allows the sub-step (s not above twice it), else
// backward Euler, which never overshoots the damper's equilibrium.
double damper_substep(double s, double w, double x0, double d0, double c0, double k0, double d,
                      double c, double k) {
  if (c0 > 0.0 && c > 0.0) {
    const double v0 = signed_root((w * d0 - k0 * x0) / c0);
    const double x = damper_implicit(x0 + 0.5 * s * v0, 0.5 * s, w, d, c, k);
    const double v = (x - x0) / (0.5 * s) - v0;
    if (0.5 * s * k <= 2.0 * c * std::max(std::fabs(v), std::fabs(v0))) return x;
  }
  return damper_implicit(x0, s, w, d, c, k);
}

}  // namespace

void LINE_DAMPER_DISPLACEMENT(float h, float w, float dl, float cl, float kl, float xl, float d,
                              float c, float k, float& x) {
  if (cl == 0.0f || c == 0.0f) {
    x = (kl * xl + w * (d - dl)) / k;
    return;
  }
  const float vl = signed_root((w * dl - kl * xl) / cl);
  float xp = xl + h * vl;
  for (int32_t it = 0; it < kMaxDamperIterations; ++it) {
    const float v = signed_root((w * d - k * xp) / c);
    x = xl + 0.5f * h * (vl + v);
    if (std::fabs(x - xp) <= kDamperTolerance) return;
    xp = x;
  }
}

void LINE_DYNAMICS_UPDATE(float h, float w, float& x, float& dl, float& cl, float& kl, float& dt,
                          float d, float c, float k) {
  const double xn = line_damper_advance(h, w, x, dl, cl, kl, d, c, k);
  dt = static_cast<float>(w * (d - xn));
  dl = d;
  x = static_cast<float>(xn);
  cl = c;
  kl = k;
}

int32_t line_damper_substeps(double h, double w, double dl, double d, double c, double k) {
  const double dd = std::fabs(d - dl);
  if (!(h > 0.0) || !(c > 0.0) || !(k > 0.0) || !(dd > 0.0) || !(w > 0.0)) return 1;
  // Damper velocity under the step's forcing v = W dD / (k h); time constant 2 c v / k; the
  // trapezoidal rule keeps its sign while the sub-step stays below twice that.
  const double n = std::ceil(h * h * k * k / (4.0 * c * w * dd));
  return n >= kMaxDamperSubsteps ? kMaxDamperSubsteps : std::max(1, static_cast<int32_t>(n));
}

double line_damper_advance(double h, double w, double xl, double dl, double cl, double kl, double d,
                           double c, double k) {
  if (!(k > 0.0)) return xl;
  const int32_t n = line_damper_substeps(h, w, dl, d, c, k);
  const double s = h / n;
  double x = xl, x_d = dl, x_c = cl, x_k = kl;
  for (int32_t i = 1; i <= n; ++i) {
    const double f = static_cast<double>(i) / n;
    const double di = dl + f * (d - dl), ci = cl + f * (c - cl), ki = kl + f * (k - kl);
    x = damper_substep(s, w, x, x_d, x_c, x_k, di, ci, ki);
    x_d = di, x_c = ci, x_k = ki;
  }
  return x;
}

void FOCAT(float time, int32_t iel, int32_t* kint, float* real, const float* segments,
           const double* state, const double* gamma, double* f, double& tension, float dt,
           float* dynamics, int32_t mode, int32_t istep, int32_t iter, int32_t module, int32_t ib,
           int32_t group, int32_t ncat, int32_t icat, int32_t hla_selected,
           int32_t hla_all, int32_t lpu, int32_t& ierr) {
  const CatenaryExportSend export_send(module, iel, ib, group, ncat, icat, lpu, ierr);
  for (int32_t i = 0; i < 6; ++i) f[i] = 0.0;
  tension = 0.0;
  CatenaryLineRecord<int32_t> line(kint, real, 0);
  const int32_t type = line[kLineType];
  if (type < kFirstTableType || type > kLastTableType)
    return element_failure(iel, ib, 100, lpu, ierr);
  if (line.has_failed()) return;

  // Fairlead and the line's plan and height.
  double fair_b[3] = {line.fairlead(0), line.fairlead(1), line.fairlead(2)};
  double fair_g[3] = {fair_b[0], fair_b[1], fair_b[2]};
  ROTATE_VEC_D(fair_g, gamma);
  double dx = line.anchor(0) - (fair_g[0] + state[kStateX]);
  double dy = line.anchor(1) - (fair_g[1] + state[kStateY]);
  double dz = line.anchor(2) - (fair_g[2] + state[kStateZ]);
  const float xh = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  const float zv = static_cast<float>(std::fabs(dz));

  // The table: NPTH distances, NPTV levels, then tension, damping, angle and stiffness of
  // NPTH x NPTV values each, and the elastic stiffness.
  const int32_t a = line[kLineHorizontalPoints], b = line[kLineVerticalPoints];
  const float* xs = real + (kLineAnchorDepth);  // word 15
  const float* zs = xs + a;
  const int64_t ab = int64_t{a} * b;
  const float* table = zs + b;
  if (!catenary_table_covers(xh, xs, a)) {
    float length = 0.0f, tmax = 0.0f, needed = 0.0f;
    const float reach = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    if (type != kDirectInputLine) {
      // The tension the line needs there, at least: the table's last chord carried on (the
      // line's stiffness grows along it) or the line pulled straight, its elastic stretch alone
      // spanning the reach (its sag needs more), whichever is more.
      double compliance = 0.0;  // [L/F], 0 when a segment has an elongation curve
      bool linear = true;
      for (int32_t s = 1; s <= line.segments(); ++s) {
        const double len = line.segment_value(kSegmentLength, s);
        const double dia = line.segment_value(kSegmentDiameter, s);
        const double ea = 0.25 * kPiD * dia * dia * line.segment_value(kSegmentElasticity, s) *
                          line.segment_value(kSegmentElasticityFactor, s);
        length += static_cast<float>(len);
        linear = linear && line.segment_curve_points(s) == 0 && ea > 0.0;
        if (linear) compliance += len / ea;
      }
      tmax = line.max_tension();
      needed = tension_beyond_table(xs, zs, table, a, b, xh, zv);
      if (linear && compliance > 0.0 && reach > length)
        needed = std::max(needed, static_cast<float>((reach - length) / compliance));
    }
    extrapolation_message(type, iel, ib, xh, xs[0], xs[a - 1], length, reach, tmax, needed, time,
                          module == kDynamicModule ? istep : 0, lpu);
    traced_error_exit(true, "FOCAT", 200, lpu, ierr);
    return;
  }
  float t = 0.0f, theta = 0.0f, c = 0.0f, k = 0.0f;
  int32_t status = 0;
  LINT2_PAIR(xs, zs, table, table + 2 * ab, a, a, b, xh, zv, t, theta, lpu, status);
  if (status >= 0 && mode == kLineDynamicsMode)
    LINT2_PAIR(xs, zs, table + ab, table + 3 * ab, a, a, b, xh, zv, c, k, lpu, status);
  if (status < 0) return element_failure(iel, ib, 300, lpu, ierr);

  if (mode == kLineDynamicsMode && dynamics == nullptr) {
    fio::put(lpu, " *** ERROR, NO LINE-DYNAMICS STATE FOR THIS CATENARY LINE (TYPE 5)");
    return element_failure(iel, ib, 310, lpu, ierr);
  }
  if (mode == kLineDynamicsMode) {
    // The line-dynamics state starts from the static table at the first step and advances at
    // the committing evaluation of every later one.
    const StateCommit commit = commit_at(iter);
    const LineDynamicsState<float> s(dynamics);
    if (istep == 1 || s[kLdInitialised] == 0.0f) {
      commit.advance([&] {
        s.clear();
        s[kLdInitialised] = 1.0f;
        s[kLdDamping] = c;
        s[kLdStiffness] = k;
        s[kLdHorizontal0] = xh;
        s[kLdVertical0] = zv;
        s[kLdStaticTension0] = t;
      });
    } else {
      commit.advance([&] {
        const float w = table[4 * ab];
        const float d = std::cos(theta) * (xh - s[kLdHorizontal0]) +
                        std::sin(theta) * (zv - s[kLdVertical0]);
        LINE_DYNAMICS_UPDATE(dt, w, s[kLdDamperDisplacement], s[kLdDisplacement],
                             s[kLdDamping], s[kLdStiffness], s[kLdTension], d, c, k);
      });
      // The table's tension where the fairlead is, and the damper's lag behind its equilibrium
      // W D / k as the dynamic part: W (W D / k - x), the increment W (D - x) less its
      // quasi-static share W D (k - W) / k. A motion slow enough to leave the damper in
      // equilibrium gives the table's tension, and a slack line holds none: it does not push.
      const float w = table[4 * ab], kl = s[kLdStiffness];
      const float lag = kl > 0.0f ? w * s[kLdDisplacement] / kl - s[kLdDamperDisplacement] : 0.0f;
      t = std::max(t + w * lag, 0.0f);
    }
  }

  // A line breaks in the time domain alone: the statics find the intact equilibrium that the
  // run starts from, whatever the failure time, and a time at or before 0 breaks the line at
  // the run's first evaluation, reported there as any other break.
  if (module == kDynamicModule && line.breaks(time, t)) {
    line[kLineActive] = 0;
    report_failure(FailedItem::kPositioningElement, iel, ib, 0, time, t,
                   line[kLineBreakingStrength], lpu);
    return;
  }
  line[kLinePretension] = t;
  line[kLineDirection] = SAFE_ATAN2(static_cast<float>(dy), static_cast<float>(dx));
  line.real(kLineFairleadAngle) = theta;

  const double h = static_cast<double>(t) * std::cos(theta);
  double fg[3] = {0.0, 0.0, -static_cast<double>(t) * std::sin(theta)};
  if (xh >= kVerticalLineDistance) {
    fg[0] = h * dx / xh;
    fg[1] = h * dy / xh;
  }
  ROTATE_VEC_T_D(fg, gamma);
  f[0] = fg[0];
  f[1] = fg[1];
  f[2] = fg[2];
  CROSS_PRODUCT_D(fair_b, fg, f + 3);
  tension = t;
  if (federation_export_wanted(module, hla_selected, hla_all, line[kLineHlaFlag])) {
    const double fair[3] = {fair_g[0] + state[kStateX], fair_g[1] + state[kStateY], fair_g[2] + state[kStateZ]};
    append_export(kint, real, segments, fair, t);
  }
}

}  // namespace vork
