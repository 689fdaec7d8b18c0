// The line characteristics of a finite-element positioning line: the chain model built from
// the element's segments and buoys, and the sweep of table points solved by the cable analysis
// driver (band storage), with a continuation in the lump factor of the load near the sea floor
// and a bounded retry for every solve.
#include "lines/fe_line_characteristics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/array_utils.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/system_records.h"
#include "lines/cable_fe.h"
#include "lines/characteristic_table.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

constexpr int32_t kConvergenceLabel = 1224;
constexpr int32_t kInputLabel = 1200;
constexpr int32_t kSolveBudget = 100;      // driver calls per point
constexpr int32_t kTensionChecks = 1000;   // tension adjustments of the last point
constexpr float kSmallestLump = 0.01f;     // final lump factor
constexpr float kFinalLump = 0.0101f;      // below it the continuation is done
constexpr double kHangingAngleSine = 0.04997917;  // sin 0.05: the hanging line's start force
constexpr float kHangingTension = 0.999f;

void input_message(int32_t lpu, std::initializer_list<std::pair<const char*, int32_t>> rows) {
  fio::put(lpu, "");
  fio::put(lpu, "       *** ERROR INPUT PARAMETERS ***");
  for (const auto& r : rows) fio::put(lpu, fio::Rec().X(7).A(r.first).I(r.second, 5));
}

// The chain of one line and everything the sweep keeps of it.
struct FeLine {
  int32_t nseg = 0, nel = 0, nnod = 0, ndof = 0, npth = 0;
  std::vector<int32_t> conn, icrsmt, codes, eqn, spri, sprit, body, fdof;
  std::vector<float> eleng, ea, crs, btyp, bot, q;
  std::vector<double> sprcur, fend, fval, band, rhs, rhs0, unbal, arc;
  std::vector<double> configs, saved_x;  // npth configurations of 3 nnod; a saved one
  std::vector<int32_t> flags, saved_flags;
  double total = 0, a0 = 0, x0 = 0;
  bool bottom = false;
  double plane[4] = {0, 0, 0, 0};  // the flag plane n p + d = 0 through the anchor
  CableFeModel m;
  CableMatrix mat;
  CableAnalysis an;

  double* config(int32_t i) { return configs.data() + static_cast<int64_t>(i - 1) * 3 * nnod; }
  int32_t* flags_of(int32_t i) { return flags.data() + static_cast<int64_t>(i - 1) * nel; }

  // Fixes node 1 and y, z of the last node; `position` fixes its x too.
  void boundary_conditions(bool position) {
    std::fill(codes.begin(), codes.end(), 0);
    for (int c = 0; c < 3; ++c) codes[c] = 1;
    codes[ndof - 2] = codes[ndof - 1] = 1;
    if (position) codes[ndof - 3] = 1;
    int32_t neq = 0, nneg = 0, nfix = 0, mb = 0;
    EQNUMB(codes.data(), ndof, eqn.data(), neq, nneg, nfix);
    BANDWD(conn.data(), nel, eqn.data(), 2, 6, mb);
    band.assign(static_cast<size_t>(neq) * mb + 1, 0.0);
    rhs.assign(static_cast<size_t>(neq) + 1, 0.0);
    rhs0 = rhs;
    unbal = rhs;
    m.neq = neq;
    m.nforc = position ? 0 : 1;
    mat.mb = mb;
    mat.a = band.data();
    mat.length = int64_t{neq} * mb;
    mat.rhs = rhs.data(), mat.rhs0 = rhs0.data(), mat.unbal = unbal.data();
  }

  // The standard control set for both load cases, or the first-solve set on load case 1.
  void control(bool first_solve) {
    for (int lc = 0; lc < 2; ++lc) {
      an.ictl[3 * lc] = 100, an.ictl[3 * lc + 1] = 0, an.ictl[3 * lc + 2] = 2;
      const float r[5] = {0.0f, 0.0f, 3.0f, 5.0f, -1.0f};
      const float inc[4] = {0.05f, 0.001f, 0.01f, 0.25f};
      std::copy(r, r + 5, an.rctl + 5 * lc);
      std::copy(inc, inc + 4, an.inctl + 4 * lc);
    }
    an.iconst = 0;
    if (first_solve) {
      an.ictl[1] = 49, an.ictl[2] = 1, an.rctl[0] = 1.0f, an.inctl[0] = 0.02f;
      an.iconst = 1;
    }
  }

  void use_point(int32_t i) {
    m.x = config(i);
    an.flags = flags_of(i);
  }
  void save(int32_t i) {
    std::copy(config(i), config(i) + 3 * nnod, saved_x.begin());
    std::copy(flags_of(i), flags_of(i) + nel, saved_flags.begin());
  }
  void restore(int32_t i) {
    std::copy(saved_x.begin(), saved_x.end(), config(i));
    std::copy(saved_flags.begin(), saved_flags.end(), flags_of(i));
  }
  void flag(int32_t i) {
    BOTFLG(nnod, nel, conn.data(), config(i), plane[0], plane[1], plane[2], plane[3], 0.1,
           flags_of(i));
  }
  // One driver call on point i with bottom code `ibot` and lump factor `lump`.
  bool solve(int32_t i, int32_t ibot, float lump) {
    use_point(i);
    m.ibot = ibot;
    an.lump = lump;
    int32_t iterations = 0, st = 0;
    VORK_CASANA(m, mat, an, iterations, st);
    return st >= 0;
  }

  // The state of point i: distance, top tension and angle below the horizontal.
  double distance(int32_t i) { return config(i)[3 * nnod - 3]; }
  double tension() const {
    const double* f = fend.data() + 6 * (nel - 1);
    return std::sqrt(f[3] * f[3] + f[5] * f[5]);
  }
  double angle() const {
    const double* f = fend.data() + 6 * (nel - 1);
    return SAFE_ATAN2_D(f[5], f[3]);
  }
};

// Builds the chain of the line from its records; false after the input messages.
bool build_line(const CatenaryLineRecord<int32_t>& line, const float* body, float rho, FeLine& fe,
                float* zlev, int32_t lpu) {
  const CatenaryLineLayout lay = line.layout();
  const int32_t nseg = lay.nseg, nb = lay.nb;
  if (nseg < 1) {
    input_message(lpu, {{"Number of segments   = ", nseg}});
    return false;
  }
  for (int32_t k = 1; k <= nseg; ++k)
    if (line.segment_elements(k) < 1) {
      input_message(lpu, {{"Specified number of elements  :", line.segment_elements(k)},
                          {"segment number                :", k}});
      return false;
    }
  fe.nseg = nseg;
  fe.npth = lay.a;
  for (int32_t k = 1; k <= nseg; ++k) fe.nel += line.segment_elements(k);
  fe.nnod = fe.nel + 1;
  fe.ndof = 3 * fe.nnod;

  // Cross sections, one per segment.
  fe.ea.resize(nseg);
  fe.crs.assign(6 * static_cast<size_t>(nseg), 0.0f);
  for (int32_t k = 1; k <= nseg; ++k) {
    const float dia = line.segment_value(kSegmentDiameter, k);
    const float uwia = line.segment_value(kSegmentWeight, k);
    fe.ea[k - 1] = kQuarterPi * dia * dia * line.segment_value(kSegmentElasticity, k) *
                   line.segment_value(kSegmentElasticityFactor, k);
    float* cs = fe.crs.data() + 6 * (k - 1);
    cs[0] = uwia;
    cs[1] = (1.0f - line.segment_value(kSegmentWaterFactor, k)) * uwia;
    cs[2] = 0.5f * rho * line.segment_value(kSegmentNormalDrag, k) * dia;
    cs[3] = 0.5f * rho * line.segment_value(kSegmentTangentialDrag, k) * dia;
  }

  // Elements, arc lengths, springs and bodies of the buoys.
  fe.arc.assign(fe.nnod, 0.0);
  int32_t e = 0;
  for (int32_t k = 1; k <= nseg; ++k) {
    const int32_t first_node = e + 1;
    const int32_t n = line.segment_elements(k);
    const float len = line.segment_value(kSegmentLength, k) / static_cast<float>(n);
    for (int32_t j = 0; j < n; ++j) {
      ++e;
      fe.conn.push_back(e);
      fe.conn.push_back(e + 1);
      fe.icrsmt.push_back(k);
      fe.eleng.push_back(len);
      fe.arc[e] = fe.arc[e - 1] + len;
    }
    const int32_t buoy = line.segment_buoy(k);
    if (nb >= 1 && buoy > 0) {
      fe.spri.push_back(3 * first_node);
      fe.spri.push_back(buoy);
      fe.body.push_back(first_node);
      fe.body.push_back(buoy);
      fe.a0 = fe.arc[first_node - 1];
    }
  }
  fe.total = fe.arc[fe.nnod - 1];
  const float* seg1 = fe.crs.data();
  const float kb = std::fabs((seg1[0] - seg1[1]) / (0.1f * line.segment_value(kSegmentDiameter, 1)));

  // Spring and body types from the buoy tables.
  fe.sprit.assign(2 * static_cast<size_t>(nb), 0);
  fe.btyp.assign(3 * static_cast<size_t>(nb), 0.0f);
  for (int32_t j = 1; j <= nb; ++j) {
    const int32_t nfz = line.buoy_points(j);
    fe.sprit[2 * j - 1] = static_cast<int32_t>(fe.sprcur.size()) + 1;
    if (nfz > 1) {
      fe.sprit[2 * j - 2] = nfz + 2;
      fe.sprcur.push_back(line.buoy_force(j, 1));
      for (int32_t p = 1; p <= nfz; ++p) fe.sprcur.push_back(line.buoy_force(j, p));
      fe.sprcur.push_back(line.buoy_force(j, nfz));
      fe.sprcur.push_back(line.buoy_depth(j, 1) + 10.0f);
      for (int32_t p = 1; p <= nfz; ++p) fe.sprcur.push_back(line.buoy_depth(j, p));
      fe.sprcur.push_back(line.buoy_depth(j, nfz) - 10.0f);
    } else {
      fe.sprit[2 * j - 2] = 2;
      fe.sprcur.insert(fe.sprcur.end(), {0.0, 0.0, 10.0, -10.0});
      const float f = line.buoy_force(j, 1);
      if (f >= 0.0f)
        fe.btyp[3 * j - 2] = f;
      else
        fe.btyp[3 * j - 3] = -f;
    }
  }

  // The sea floor through the anchor.
  const float zglb = line[kLineAnchorDepth];
  const float slope = line.seabed_slope();
  fe.bottom = line[kLineBottomContact] >= 1;
  fe.bot.assign(9, 0.0f);
  if (fe.bottom) {
    const float b[9] = {0.0f, 0.0f, zglb, std::sin(slope), 0.0f, std::cos(slope),
                        kb * fe.eleng[0], 0.1f, 0.000001f};
    std::copy(b, b + 9, fe.bot.begin());
    fe.plane[0] = std::sin(static_cast<double>(slope));
    fe.plane[2] = std::cos(static_cast<double>(slope));
    fe.plane[3] = -std::cos(static_cast<double>(slope)) * zglb;
  }

  // The fairlead height and the levels.
  float r[9], fp[3];
  ROT_MATRIX_FROM_ANGLES(body + 3, r);
  MULT_MAT3_VEC3(r, &line[kLineFairlead], fp);
  const float zf = fp[2] + body[2];
  const int32_t nptv = lay.b;
  LineCharacteristicTable<float> table(line);
  if (nptv == 1) {
    zlev[0] = zf;
    table.vertical()[0] = std::fabs(zf - zglb);
  } else {
    const float vmin = line.real(lay.lowest_vertical()), vmax = line.real(lay.highest_vertical());
    for (int32_t j = 1; j <= nptv; ++j) {
      zlev[j - 1] = zf + vmin + static_cast<float>(j - 1) * (vmax - vmin) / static_cast<float>(nptv - 1);
      table.vertical()[j - 1] = std::fabs(zlev[j - 1] - zglb);
    }
  }

  // The straight start: the line is exactly straight at the fairlead offset X0.
  const double h = static_cast<double>(zlev[0]) - zglb;
  if (!(fe.total > std::fabs(h))) {
    fio::put(lpu, "");
    fio::put(lpu, "       *** ERROR INPUT PARAMETERS ***");
    fio::put(lpu, "       TOO SHORT LINE");
    fio::put(lpu, fio::Rec().X(7).A("Line length          = ").E(fe.total, 13, 5));
    fio::put(lpu, fio::Rec().X(7).A("Height at first level= ").E(h, 13, 5));
    return false;
  }
  fe.x0 = std::sqrt(fe.total * fe.total - h * h);

  // The model.
  fe.codes.assign(fe.ndof, 0);
  fe.eqn.assign(fe.ndof, 0);
  fe.q.assign(3 * static_cast<size_t>(fe.nel), 0.0f);
  fe.fend.assign(6 * static_cast<size_t>(fe.nel), 0.0);
  fe.fdof = {fe.ndof - 2};
  fe.fval = {0.0};
  fe.configs.assign(static_cast<size_t>(fe.npth) * 3 * fe.nnod, 0.0);
  fe.saved_x.assign(3 * static_cast<size_t>(fe.nnod), 0.0);
  fe.flags.assign(static_cast<size_t>(fe.npth) * fe.nel, 0);
  fe.saved_flags.assign(fe.nel, 0);
  CableFeModel& m = fe.m;
  m.nel = fe.nel, m.nnod = fe.nnod, m.ndof = fe.ndof;
  m.conn = fe.conn.data(), m.icrsmt = fe.icrsmt.data(), m.eleng = fe.eleng.data();
  m.ea = fe.ea.data(), m.crs = fe.crs.data(), m.ld = 6;
  m.dofcode = fe.codes.data(), m.eqn = fe.eqn.data(), m.q = fe.q.data(), m.fend = fe.fend.data();
  m.nspri = static_cast<int32_t>(fe.spri.size() / 2), m.spri_words = 2, m.spri = fe.spri.data();
  m.nsprit = nb, m.sprit = fe.sprit.data(), m.sprcur = fe.sprcur.data();
  m.nbody = static_cast<int32_t>(fe.body.size() / 2), m.nbtyp = nb;
  m.body = fe.body.data(), m.btyp = fe.btyp.data();
  m.fdof = fe.fdof.data(), m.fval = fe.fval.data();
  m.bot = fe.bot.data();
  fe.an.loadmod = fe.bottom ? 1 : 0;
  fe.control(false);
  fe.boundary_conditions(false);
  return true;
}

// Node positions and tensions of the state just solved into profile block (i, j).
void store_profile(FeLine& fe, float* profile, int32_t i, int32_t j) {
  if (profile == nullptr) return;
  const int32_t n = fe.nnod;
  float* p = profile + (static_cast<int64_t>(j - 1) * fe.npth + (i - 1)) * 4 * n;
  const double* x = fe.config(i);
  for (int32_t k = 0; k < n; ++k) {
    p[k] = static_cast<float>(x[3 * k]);
    p[n + k] = static_cast<float>(x[3 * k + 1]);
    p[2 * n + k] = static_cast<float>(x[3 * k + 2]);
    const double* f = fe.fend.data() + 6 * k;
    p[3 * n + k] = k < n - 1 ? static_cast<float>(std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]))
                             : static_cast<float>(fe.tension());
  }
}

// Point 1 of level j as the hanging line: the profile of point 2 with x 0 and tensions x 0.999.
void store_hanging(FeLine& fe, LineCharacteristicTable<float>& table, float* profile, int32_t j) {
  table.at(LineTableBlock::kTopTension, 1, j) = kHangingTension * table.at(LineTableBlock::kTopTension, 2, j);
  table.at(LineTableBlock::kFairleadAngle, 1, j) = kHalfPi;
  if (profile == nullptr) return;
  const int32_t n = fe.nnod;
  const float* from = profile + (static_cast<int64_t>(j - 1) * fe.npth + 1) * 4 * n;
  float* to = profile + static_cast<int64_t>(j - 1) * fe.npth * 4 * n;
  for (int32_t k = 0; k < n; ++k) {
    to[k] = 0.0f;
    to[n + k] = from[n + k];
    to[2 * n + k] = from[2 * n + k];
    to[3 * n + k] = kHangingTension * from[3 * n + k];
  }
}

// The straight start configuration of point i at the first level.
void straight_start(FeLine& fe, int32_t i, float zglb, float zlev1) {
  double* x = fe.config(i);
  const double h = static_cast<double>(zlev1) - zglb;
  for (int32_t k = 0; k < fe.nnod; ++k) {
    const double s = fe.arc[k] / fe.total;
    x[3 * k] = fe.x0 * s;
    x[3 * k + 1] = 0.0;
    x[3 * k + 2] = zglb + h * s;
  }
  x[3 * fe.nnod - 3] = fe.x0;
  x[3 * fe.nnod - 1] = zlev1;
  std::fill(fe.flags_of(i), fe.flags_of(i) + fe.nel, 0);
}

// Up to 100 driver calls on point i: after a success the lump factor falls by sigma (not below
// its final value) and the state is saved, until a solve at the final value succeeds; after a
// failure the saved state comes back, sigma halves and the factor rises by it, and
// `after_failure` runs. Without `retry` the first failure ends the steps.
template <class F>
bool lump_steps(FeLine& fe, int32_t i, int32_t ibot, float& lump, float sigma, bool retry,
                F&& after_failure) {
  for (int32_t call = 1; call <= kSolveBudget; ++call) {
    if (fe.solve(i, ibot, lump)) {
      if (lump < kFinalLump) return true;
      lump = std::max(lump - sigma, kSmallestLump);
      fe.save(i);
    } else {
      if (!retry) return false;
      fe.restore(i);
      sigma *= 0.5f;
      lump += sigma;
      after_failure();
    }
  }
  return false;
}

// The continuation of the lump factor down to its final value on point i.
bool continuation(FeLine& fe, int32_t i, int32_t ibot, float& lump) {
  const float sigma = (lump - kSmallestLump) * 0.5f;
  lump = std::max(lump - sigma, kSmallestLump);
  fe.save(i);
  return lump_steps(fe, i, ibot, lump, sigma, true, [] {});
}

// The leading solve of point i (first point, second solve of a hanging point, point N).
bool leading_solve(FeLine& fe, int32_t i, int32_t continuation_code, bool reflag, float& lump) {
  if (!fe.bottom) {
    lump = 1.0f;
    return fe.solve(i, 0, lump);
  }
  lump = 0.5f;
  if (reflag) fe.flag(i);
  fe.save(i);
  if (!fe.solve(i, 2, lump)) {
    if (lump >= 1.0f) return false;
    lump = 1.0f;
    fe.restore(i);
    if (!fe.solve(i, 2, lump)) return false;
  }
  return continuation(fe, i, continuation_code, lump);
}

// The following solve of point i; `later_level` switches the first-solve set on after a
// failure.
bool following_solve(FeLine& fe, int32_t i, bool later_level) {
  float lump = kSmallestLump;
  const int32_t ibot = fe.bottom ? 2 : 0;
  if (fe.bottom) {
    fe.flag(i);
    fe.save(i);
  }
  return lump_steps(fe, i, ibot, lump, 0.495f, fe.bottom, [&] {
    if (later_level) fe.control(true);
  });
}

void progress(int32_t iterm, int32_t quiet, int32_t from, int32_t to, int32_t total) {
  if (quiet != 0) return;
  fio::put(iterm, fio::Rec().X(10).A("Computing point ").I(from, 5).A(" to ").I(to, 5).A(" of ")
                      .I(total, 5).A(" in line characteristics ..."));
}

}  // namespace

void CHARL2(int32_t* kelm, float* relm, float* profile, const float* body, float rho,
            int32_t iterm, int32_t quiet, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const CatenaryLineRecord<int32_t> line = catenary_line(kelm, relm);
  const CatenaryLineLayout lay = line.layout();
  const int32_t npth = lay.a, nptv = lay.b;
  if (line.profile_switch() != 1) profile = nullptr;
  auto failure = [&](int32_t label) { traced_error_exit(true, "CHARL2", label, lpu, ierr); };
  auto convergence_failure = [&]() {
    fio::put(lpu, "");
    fio::put(lpu, "       FEM routine failed to converge");
    failure(kConvergenceLabel);
  };
  FeLine fe;
  std::vector<float> zlev(static_cast<size_t>(std::max(nptv, 1)));
  if (!build_line(line, body, rho, fe, zlev.data(), lpu)) return failure(kInputLabel);
  LineCharacteristicTable<float> table(line);
  float* hor = table.horizontal();
  const float zglb = line[kLineAnchorDepth];
  const float tmax = line.max_tension(), thmin = line.min_horizontal_tension();
  const int32_t f = thmin <= 0.0f ? 2 : 1;
  auto store = [&](int32_t i, int32_t j) {
    table.at(LineTableBlock::kTopTension, i, j) = static_cast<float>(fe.tension());
    table.at(LineTableBlock::kFairleadAngle, i, j) = static_cast<float>(fe.angle());
    store_profile(fe, profile, i, j);
  };

  // First level: the fairlead's x is free and carries the prescribed force.
  progress(iterm, quiet, 1, npth, npth * nptv);
  int32_t count = 1;
  straight_start(fe, f, zglb, zlev[0]);
  if (fe.bottom) fe.control(true);
  double& hp = fe.fval[0];
  hp = f == 2 ? 1.0 : thmin;
  float lump = 1.0f;
  if (!leading_solve(fe, f, 1, true, lump)) return convergence_failure();
  if (f == 2) {
    hp = std::fabs(fe.tension() * kHangingAngleSine);
    if (!leading_solve(fe, f, 1, false, lump)) return convergence_failure();
  }
  if (tmax <= fe.tension()) {
    fio::put(lpu, "");
    fio::put(lpu, "");
    fio::put(lpu, "     Estimated minimum tension larger than specified max tension");
    const std::string force = " " + std::string(CONVERT_UNIT_LABEL("(F)").trimmed());
    fio::put(lpu, fio::Rec().X(5).A("TMIN = ").E(fe.tension(), 10, 4).A(force));
    fio::put(lpu, fio::Rec().X(5).A("TMAX = ").E(tmax, 10, 4).A(force));
    fio::put(lpu, "");
    return failure(kConvergenceLabel);
  }
  hor[f - 1] = static_cast<float>(fe.distance(f));
  store(f, 1);
  if (f == 2) {
    hor[0] = 0.0f;
    store_hanging(fe, table, profile, 1);
    count = 2;
  }
  const double hmin = hp;

  // Point N: the force that gives TMAX.
  straight_start(fe, npth, zglb, zlev[0]);
  hp = tmax * fe.x0 / fe.total;
  ++count;
  if (!leading_solve(fe, npth, 2, true, lump)) return convergence_failure();
  double relax = 1.0, previous = 0.0;
  for (int32_t check = 1; check <= kTensionChecks; ++check) {
    const double t = fe.tension(), e = tmax - t;
    if (std::fabs(e) < 0.001 * tmax) break;
    if (check >= 2 && (e > 0.0) != (previous > 0.0)) relax *= 0.5;
    previous = e;
    if (check == kTensionChecks) break;
    hp += relax * e * hp / t;
    const bool ok = fe.bottom ? continuation(fe, npth, 2, lump) : fe.solve(npth, 0, lump);
    if (!ok) return convergence_failure();
  }
  hor[npth - 1] = static_cast<float>(fe.distance(npth));
  store(npth, 1);
  const double hmax = hp;
  fe.control(false);

  // The intermediate points, crowded towards the low-tension end.
  const int32_t intervals = npth - f;
  for (int32_t i = f + 1; i <= npth - 1; ++i) {
    const double k = static_cast<double>(i - f) / intervals;
    hp = hmin + (hmax - hmin) * k * k;
    std::copy(fe.config(i - 1), fe.config(i - 1) + 3 * fe.nnod, fe.config(i));
    std::copy(fe.flags_of(i - 1), fe.flags_of(i - 1) + fe.nel, fe.flags_of(i));
    ++count;
    if (!following_solve(fe, i, false)) return convergence_failure();
    hor[i - 1] = static_cast<float>(fe.distance(i));
    store(i, 1);
  }

  // Distances in ascending order, with everything that belongs to them.
  bool sorted = true;
  for (int32_t i = 1; i < npth; ++i) sorted = sorted && !(hor[i - 1] > hor[i]);
  if (!sorted) {
    std::vector<int32_t> p(npth);
    INDEX_HEAP_SORT(npth, hor, p.data());
    const std::vector<float> h(hor, hor + npth);
    std::vector<float> t(table.level(LineTableBlock::kTopTension, 1), table.level(LineTableBlock::kTopTension, 1) + npth);
    std::vector<float> a(table.level(LineTableBlock::kFairleadAngle, 1), table.level(LineTableBlock::kFairleadAngle, 1) + npth);
    const std::vector<double> c = fe.configs;
    const std::vector<int32_t> fl = fe.flags;
    const int64_t pn = 4 * int64_t{fe.nnod};
    std::vector<float> prof;
    if (profile != nullptr) prof.assign(profile, profile + npth * pn);
    for (int32_t i = 1; i <= npth; ++i) {
      const int32_t from = p[i - 1];
      hor[i - 1] = h[from - 1];
      table.at(LineTableBlock::kTopTension, i, 1) = t[from - 1];
      table.at(LineTableBlock::kFairleadAngle, i, 1) = a[from - 1];
      std::copy(c.begin() + (from - 1) * 3 * fe.nnod, c.begin() + from * 3 * fe.nnod, fe.config(i));
      std::copy(fl.begin() + (from - 1) * fe.nel, fl.begin() + from * fe.nel, fe.flags_of(i));
      if (profile != nullptr) std::copy(prof.begin() + (from - 1) * pn, prof.begin() + from * pn, profile + (i - 1) * pn);
    }
  }

  // Further levels: the fairlead is placed at the distances of the first.
  if (nptv >= 2) fe.boundary_conditions(true);
  const int32_t last = 3 * fe.nnod - 3;
  for (int32_t j = 2; j <= nptv; ++j) {
    progress(iterm, quiet, count + 1, count + npth, npth * nptv);
    for (int32_t i = f; i <= npth; ++i) {
      ++count;
      double* x = fe.config(i);
      if (i == f) {
        const double dz = static_cast<double>(zlev[j - 1]) - zlev[j - 2];
        for (int32_t k = 1; k < fe.nnod - 1; ++k)
          if (fe.arc[k] > fe.a0) x[3 * k + 2] += dz * (fe.arc[k] - fe.a0) / (fe.total - fe.a0);
        x[last] = hor[f - 1];
      } else {
        std::copy(fe.config(i - 1), fe.config(i - 1) + 3 * fe.nnod, x);
        std::copy(fe.flags_of(i - 1), fe.flags_of(i - 1) + fe.nel, fe.flags_of(i));
        const double dx = static_cast<double>(hor[i - 1]) - hor[i - 2];
        for (int32_t k = 1; k < fe.nnod - 1; ++k) x[3 * k] += dx * fe.arc[k] / fe.total;
        x[last] = hor[i - 1];
      }
      x[last + 2] = zlev[j - 1];
      if (!following_solve(fe, i, true)) return convergence_failure();
      store(i, j);
      fe.control(false);
      if (i == f && f == 2) {
        store_hanging(fe, table, profile, j);
        ++count;
      }
    }
  }
}

}  // namespace vork
