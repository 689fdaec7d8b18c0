// The static solution of the general-line systems for the present body positions: the current
// along each system, the attached line ends moved to their bodies, each system solved by the
// skyline cable analysis with a retry and a continuation in the lump factor, the export of
// node coordinates and element tensions, and the line forces on the bodies.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "environment/current.h"
#include "core/geometry.h"
#include "core/hla_bindings.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "lines/cable_fe.h"
#include "lines/general_line_model.h"
#include "lines/general_lines.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "qob/workspace.h"

namespace vork {

// The stores returned here belong to the runtime state, not to the caller, so what one solve
// leaves in them is still there at the next.
GeneralLineExport& general_line_export() { return rt().state<GeneralLineExport>(); }
GeneralLineDynamicSystems& general_line_dynamic_systems() {
  return rt().state<GeneralLineDynamicSystems>();
}

void STORE_CABLE_RESULTS(const double* x, const double* fend, int32_t nnode, int32_t nel,
                         int32_t nelem, int32_t stride, double factor, double* coords,
                         double* tensions) {
  std::copy(x, x + 3 * static_cast<int64_t>(nnode), coords);
  // The loop runs over nelem, but fend is read only below nel, where it holds six reals per
  // element. With end forces (3, 4, 0) and (0, 0, 5) both magnitudes are 5, so the tension is 5
  // times the factor. With stride 2, element e lands at position 2e and the odd positions stay
  // untouched.
  for (int32_t e = 0; e < nelem; ++e) {
    double t = 0.0;
    if (e < nel) {
      const double* f = fend + 6 * static_cast<int64_t>(e);
      t = 0.5 * (std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]) +
                 std::sqrt(f[3] * f[3] + f[4] * f[4] + f[5] * f[5])) * factor;
    }
    tensions[static_cast<int64_t>(e) * stride] = t;
  }
}

namespace {

using gl::Reader;
using gl::Sections;

// Work of the solver that lives from call to call: the saved coordinates and bottom flags of
// the system being solved, grown to the largest system once.
struct GeneralLineWork {
  // Coordinates and flags are saved again after each accepted continuation step, whereas the end
  // forces are saved once per system, before its first attempt. The buffers only grow, so just the
  // leading entries belong to the system in hand.
  std::vector<double> saved_x, saved_fend;
  std::vector<int32_t> saved_flags;
  // Per system (from 0): the time-domain solves that kept the last converged state.
  std::vector<int64_t> kept_steps;
};

// A time-domain solve whose cable solution failed keeps the system's last converged state; the
// print file says so at the 1st, 10th, 100th and every 1000th such solve of the system, with the
// items of ADVA ANAL PARA that give the solver more room. TOLERANCES: TOLINC, TOLNOR.
void warn_kept_state(int32_t sys, double time, int64_t kept, const int32_t* rec,
                     const float* tolerances, int32_t lpu) {
  // The caller increments its count before the call, so the first failure arrives as 1. After that
  // the message appears at 10, 100, 1000, 2000, 3000 and so on; other counts return without
  // printing.
  if (kept != 1 && kept != 10 && kept != 100 && kept % 1000 != 0) return;
  char id[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int32_t st = 0;
  NS_GET_ID(sys, FStr(id, 8), gl::kLineSystemIdentifiers, st);
  fio::put(lpu, "");
  fio::put(lpu, fio::Rec().A(" ***** WARNING ***** GENERAL LINE SYSTEM ")
                    .A(FCStr(id, 8).trimmed())
                    .A(": NO CONVERGED CABLE SOLUTION AT TIME")
                    .F(static_cast<float>(time), 11, 3));
  fio::put(lpu, fio::Rec().X(21).A("THE LAST CONVERGED STATE IS KEPT FOR THE STEP (")
                    .I(kept, 0)
                    .A(kept == 1 ? " TIME SO FAR)" : " TIMES SO FAR)"));
  fio::put(lpu, fio::Rec().X(21).A("ADVA ANAL PARA: RAISE ITS TENTH ITEM (LARGEST NUMBER OF ")
                    .A("ITERATIONS, ").I(rec[gl::kLsMaxIterations - 1], 0).A(")"));
  fio::put(lpu, fio::Rec().X(21).A("OR MAXINC_DYN (").I(rec[kLsMaxincDyn - 1], 0)
                    .A(" INCREMENTS), OR TOLINC (").E(tolerances[0], 10, 3).A(") AND TOLNOR (")
                    .E(tolerances[1], 10, 3).A(")"));
  if (kept == 1)
    fio::put(lpu, fio::Rec().X(21).A("(THE CABLE SOLVER'S OWN MESSAGES ARE LEFT OUT AT LATER ")
                      .A("FAILURES OF THE SYSTEM)"));
}

// The control sections of one system and the analysis settings.
struct Control {
  float tolnor = 1e-4f, relacc = 1e-16f;
  int32_t inorm = 3, icon = 1, iconst = 0;
  float rlfac0 = 1.0f, rlfacf = 1.0f;
  int32_t maxlump = 0;
};

// Translates the system's record into the control arrays that each attempt reads back, and
// overwrites them on every call. Changes that the time-domain retry makes to these arrays
// therefore last only for the current solve.
void CABLE_CONTROL_SETUP(int32_t mode, int32_t ibot, const int32_t* rec, const float* bot,
                         const float* tol, float* b6, int32_t* a8, float* b5, Control& c) {
  // The static settings sit in words 14 to 16 of the record and the time-domain ones in words 17
  // to 19, in the same order: method, largest and smallest number of increments.
  const int32_t base = mode == 0 ? 14 : 17;
  const int32_t method = rec[base - 1], largest = rec[base], smallest = rec[base + 1];
  const int32_t stiffened = method == 1 ? largest - 1 : 0;
  c.iconst = method == 1 ? 1 : 0;
  float ds, dsmin, dsmax;
  // Increment sizes are reciprocals of increment counts: the largest count gives the smallest
  // size. With counts 100 and 5, dsmin is 0.01, dsmax 0.2 and the starting size max(0.01, 0.04) =
  // 0.04. Method 1 with more than one increment takes the other branch, where all three sizes are
  // equal and the increment is constant.
  if (stiffened == 0) {
    dsmin = std::max(1.0f / static_cast<float>(largest), 0.0001f);
    dsmax = std::min(1.0f / static_cast<float>(smallest), 1.0f);
    ds = std::max(dsmin, dsmax / 5.0f);
  } else {
    ds = dsmin = dsmax = 1.0f / static_cast<float>(largest);
  }
  // Two identical sets are written, which makes 6 integers in a8, 10 reals in b5 and 8 in b6. The
  // copies in attempt() depend on these lengths, so they must change together.
  for (int lc = 0; lc < 2; ++lc) {
    a8[3 * lc] = rec[gl::kLsMaxIterations - 1];
    a8[3 * lc + 1] = stiffened;
    a8[3 * lc + 2] = method;
    const float r[5] = {stiffened > 0 ? 1.0f : 0.0f, 0.0f, 3.0f, 0.0f, -1.0f};
    std::copy(r, r + 5, b5 + 5 * lc);
    const float inc[4] = {ds, tol[0], dsmin, dsmax};
    std::copy(inc, inc + 4, b6 + 4 * lc);
  }
  c.tolnor = tol[1];
  c.relacc = 1e-16f;
  c.inorm = 3;
  c.icon = 1;
  // Without bottom contact the defaults stay: both lump factors 1 and no continuation rounds. The
  // record values are read only for a system with a bottom.
  if (ibot > 0) {
    c.rlfac0 = bot[9];
    c.rlfacf = bot[10];
    c.maxlump = static_cast<int32_t>(std::lround(bot[11]));
  }
}

// The current along one system into B7-B10; mode and count out.
bool CABLE_CURRENT(int32_t mode, int32_t lrelv, double time, double dt, int32_t keep_previous,
                   int32_t current, double* c1, double* c4, int32_t nnode, int32_t& cmode,
                   int32_t& count, float* lev, float* ux, float* uy, float* uz, int32_t lpu,
                   int32_t& ierr) {
  // The outputs are cleared first, so the early return for no current and the modes handled by
  // neither branch leave zero velocities, kCableNoCurrent and a count of 0.
  std::fill(lev, lev + nnode, 0.0f);
  std::fill(ux, ux + nnode, 0.0f);
  std::fill(uy, uy + nnode, 0.0f);
  std::fill(uz, uz + nnode, 0.0f);
  cmode = kCableNoCurrent;
  count = 0;
  const float t = static_cast<float>(time);
  if (mode == 0 || lrelv == 0) {
    if (current < 1) return true;
    int32_t n = 0, st = 0;
    CURMOD_NLEV(nnode, n, st);
    // One status serves both calls: if the level count fails, the profile call is skipped and the
    // negative status falls through to the error exit below. At least two levels are reported to
    // the cable model.
    if (st >= 0) {
      n = std::max(n, 2);
      CURMOD_PROFILE(t, 0.0f, 0.0f, n, ux, uy, uz, lev, st);
    }
    if (st < 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("CABLE_CURRENT", 1000, lpu, ierr);
      return false;
    }
    cmode = kCableCurrentProfile2;
    count = n;
    return true;
  }
  // Here the velocity is relative, taken node by node. The node loop for the current is skipped
  // when none is defined, but the motion of the line is still subtracted, so a moving line in
  // still water keeps a relative flow.
  if (mode == 1 && lrelv == 1) {
    for (int32_t k = 0; current > 0 && k < nnode; ++k) {
      int32_t st = 0;
      GET_CURRENT(static_cast<float>(c1[3 * k]), static_cast<float>(c1[3 * k + 1]),
                  static_cast<float>(c1[3 * k + 2]), t, ux[k], uy[k], uz[k], st);
      if (st < 0) {
        char l1[80], l2[80];
        CURMOD_ERRTXT(FStr(l1, 80), FStr(l2, 80), st);
        fio::put(lpu, "");
        fio::put(lpu, "     " + std::string(l1, 80));
        fio::put(lpu, "     " + std::string(l2, 80));
        ierr = -1;
        TRACE_ERROR_RETURN("CABLE_CURRENT", 2000, lpu, ierr);
        return false;
      }
    }
    // The node velocity is a backward difference over dt, which must not be zero. A node that
    // moved 0.1 during a dt of 0.05 has velocity 2, so a current of 1.5 becomes -0.5.
    for (int32_t k = 0; k < nnode; ++k) {
      ux[k] -= static_cast<float>((c1[3 * k] - c4[3 * k]) / dt);
      uy[k] -= static_cast<float>((c1[3 * k + 1] - c4[3 * k + 1]) / dt);
      uz[k] -= static_cast<float>((c1[3 * k + 2] - c4[3 * k + 2]) / dt);
    }
    cmode = kCableCurrentPerNode;
    count = nnode;
    // The copy has to follow the subtraction: made earlier, it would turn every node velocity into
    // zero. Evaluations with keep_previous 0 leave c4 alone and go on measuring from the same
    // earlier position.
    if (keep_previous == 1) std::copy(c1, c1 + 3 * static_cast<int64_t>(nnode), c4);
  }
  return true;
}

// Mode 1: the attachment's node to the body's point; mode 2: the line force on the body.
void GLBODY_ATTACH(int32_t mode, const float* pose, const int32_t* at, float* af, float* acc,
                   double* c1, const double* c2, float* efrec) {
  float r[9];
  ROT_MATRIX_FROM_ANGLES(pose + 3, r);
  const float* p = af + kAfPoint - 1;
  if (mode == 1) {
    float v[3];
    MULT_MAT3_VEC3(r, p, v);
    double* x = c1 + 3 * static_cast<int64_t>(at[kAtNode - 1] - 1);
    for (int i = 0; i < 3; ++i) x[i] = static_cast<double>(v[i]) + pose[i];
    return;
  }
  if (mode != 2) return;
  // Each element has six end-force values: the first three belong to end 1, the last three to the
  // other end. The sign is turned because the body feels the reaction to the force on the element.
  const double* fe = c2 + 6 * static_cast<int64_t>(at[kAtElement - 1] - 1) + (at[kAtEnd - 1] == 1 ? 0 : 3);
  const float f[3] = {static_cast<float>(-fe[0]), static_cast<float>(-fe[1]), static_cast<float>(-fe[2])};
  float fb[3];
  MULT_MAT3T_VEC3(r, f, fb);
  // The moment is the cross product of the attachment point and the force, both in body axes,
  // about the body origin. A point (10, 0, 0) with force (0, 0, -5) gives (0, 50, 0).
  const float m[3] = {p[1] * fb[2] - p[2] * fb[1], p[2] * fb[0] - p[0] * fb[2], p[0] * fb[1] - p[1] * fb[0]};
  const float total = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  af[kAfTotal - 1] = total;
  for (int i = 0; i < 3; ++i) {
    af[kAfGlobal - 1 + i] = f[i];
    af[kAfBody - 1 + i] = fb[i];
    acc[i] += fb[i];
    acc[3 + i] += m[i];
  }
  if (efrec != nullptr) {
    efrec[0] = total;
    for (int i = 0; i < 3; ++i) efrec[1 + i] = fb[i], efrec[4 + i] = m[i];
  }
}

// One system's cable model over its sections.
struct SystemSolve {
  CableFeModel m;
  CableMatrix mat;
  CableAnalysis an;
  int32_t meqlst[64] = {};

  // The constructor only wires pointers into the stores and copies no arrays, so coordinates and
  // end forces written through the model are the ones the next solve starts from. The current mode
  // and count are read from the record, so the current pass must have run first.
  SystemSolve(const Reader& r, int32_t sys, const Sections& sc, const int32_t* rec,
              int32_t ncomp_types) {
    auto w = [&](int32_t k) { return rec[k - 1]; };
    m.nel = w(gl::kLsCableElements);
    m.nnod = w(gl::kLsNodes);
    m.ndof = w(gl::kLsDofs);
    m.neq = w(gl::kLsEquations);
    m.conn = sc.A(6);
    m.icrsmt = sc.A(3);
    m.eleng = sc.B(1);
    m.ea = r.reals(kRglea);
    m.crs = r.reals(kRglcrs);
    m.ld = kCrossSectionReals;
    m.x = sc.C(1);
    m.eqn = sc.A(4);
    m.q = sc.B(4);
    m.fend = sc.C(2);
    m.nspri = w(gl::kLsComponents);
    m.spri_words = 3;
    m.spri = sc.A(7);
    m.nsprit = ncomp_types;
    m.sprit = r.ints(kKglcmp);
    // The component table counts its curve offsets from 0: the curves are handed from one
    // value before their first.
    m.sprcur = sc.C(6) + 1;
    m.lcur = w(gl::kLsCurrentMode);
    m.ncur = w(gl::kLsCurrentCount);
    m.curlev = sc.B(7), m.cux = sc.B(8), m.cuy = sc.B(9), m.cuz = sc.B(10);
    m.bot = r.reals(kRglbot) + kBottomRecordReals * (sys - 1);
    m.nbotel = w(gl::kLsBottomElements);
    m.botel = sc.A(13);
    mat.skyline = true;
    mat.a = sc.C(8);
    mat.length = w(gl::kLsStiffness);
    // The connectivity table A(6) serves both the model and the matrix bookkeeping, so a change to
    // it affects both.
    mat.mpar = sc.A(18), mat.madof = sc.A(15), mat.mpmnpc = sc.A(14), mat.mmnpc = sc.A(6);
    mat.mpmceq = sc.A(17), mat.mmceq = sc.A(16), mat.msky = sc.A(19), mat.ttcc = sc.C(5);
    // This pointer refers to an array inside the object itself. A copied SystemSolve would still
    // point at the array of the one it was copied from, so use it in place.
    mat.meqlst = meqlst;
    mat.rhs = sc.C(7), mat.rhs0 = sc.C(9), mat.unbal = sc.C(10);
  }
};

// True when no cable element of the model has weight in water: every section's weight in air
// at most its buoyancy.
bool buoyant_over_whole_length(const CableFeModel& m) {
  if (m.nel <= 0) return false;
  for (int32_t e = 0; e < m.nel; ++e) {
    const float* cs = m.crs + static_cast<int64_t>(m.icrsmt[e] - 1) * m.ld;
    // One section heavier than its buoyancy settles the answer. A section whose weight equals its
    // buoyancy counts as buoyant, and a model without cable elements is never reported as such.
    if (cs[0] - cs[1] > 0.0f) return false;
  }
  return true;
}

// The static solution of a system failed. A system buoyant over its whole length is named with
// the reason: it floats up from both its ends and has no hanging shape to start from.
void system_failure(int32_t sys, const CableFeModel& m, int32_t lpu, int32_t& ierr) {
  fio::put(lpu, "");
  fio::put(lpu, fio::Rec().X(7).A("FEM routine failed to converge for line ").A("system number").I(sys, 4));
  if (buoyant_over_whole_length(m)) {
    char id[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    int32_t st = 0;
    NS_GET_ID(sys, FStr(id, 8), gl::kLineSystemIdentifiers, st);
    fio::put(lpu, fio::Rec().A(" *** ERROR ***  GENE LINE DATA, LINE SYSTEM ")
                      .A(FCStr(id, 8).trimmed())
                      .A(": BUOYANT OVER ITS WHOLE LENGTH"));
    for (const char* text : {"(NO CROSS SECTION OF ITS LINES HAS WEIGHT IN WATER: WATFAC AT MOST 0)",
                             "SUCH A LINE FLOATS UP FROM BOTH ITS ENDS AND HAS NO HANGING SHAPE",
                             "THE STATIC SOLUTION STARTS FROM: GIVE IT HEAVIER SECTIONS AT ITS ENDS",
                             "(A BUOYANT SECTION BETWEEN LENGTHS OF CHAIN, A LAZY WAVE, IS CARRIED)"})
      fio::put(lpu, fio::Rec().X(16).A(text));
  }
  // Setting ierr ends the whole solve, because the caller returns straight after this call: later
  // systems are not solved and the pass that sums the body forces is not reached.
  ierr = -1;
  TRACE_ERROR_RETURN("DP_CABLE_SOLVER", 4003, lpu, ierr);
}

// The lump factors of the analyses of the last system solved (for the test print).
struct LumpHistory {
  float factors[16] = {};
  int32_t count = 0;
  void add(float f) {
    // The bound protects the array while the count goes on rising. The solver sets the count back
    // to 0 for each system, so older entries are overwritten from the start.
    if (count < 16) factors[count] = f;
    ++count;
  }
};

}  // namespace

LumpTrace last_lump_factors() {
  const LumpHistory& h = rt().state<LumpHistory>();
  LumpTrace t;
  t.count = std::min(h.count, 16);
  std::copy(h.factors, h.factors + t.count, t.factors);
  return t;
}

// Four passes run in a fixed order: current, attached ends, cable solutions, body forces. The
// current pass comes before the ends are moved, so its coordinates are those of the previous
// solution. An error leaves at once, with the body accumulators still zero.
void DP_CABLE_SOLVER(const GeneralLineSolve& s, int32_t* ikey, const int32_t* ikbdy,
                     const double* state, const GeneralLineSubArrays& g, const int32_t* glint,
                     int32_t* a96, float* a97, double* a98, int32_t* a77, float* a78, float* a76,
                     const int32_t* efidx, float* efrec, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const KeyData<const int32_t> key(ikey);
  const Reader r{g, key[kNglnod]};
  const int32_t nbdy = key[kNbdy], nikbdy = key[kNikbdy], nsys = key[kNglsys];
  std::fill(a76, a76 + 6 * static_cast<int64_t>(nbdy), 0.0f);
  const double time = s.module == 2 ? 0.0 : s.time;
  GeneralLineWork& work = rt().state<GeneralLineWork>();

  // Current along every system.
  for (int32_t sys = 1; sys <= nsys; ++sys) {
    const Sections sc = gl::sections(glint, sys, a96, a97, a98);
    LineSystemRecord<int32_t> rec(r.ints(kKglsys), sys);
    int32_t cmode = 0, count = 0;
    if (!CABLE_CURRENT(s.mode, rec[kLsLrelv], time, s.dt, s.keep_previous, s.current, sc.C(1),
                       sc.C(4), rec.word(gl::kLsNodes), cmode, count, sc.B(7), sc.B(8), sc.B(9),
                       sc.B(10), lpu, ierr))
      return TRACE_ERROR_RETURN("DP_CABLE_SOLVER", 1000, lpu, ierr);
    // Stored in the record because SystemSolve picks the mode and count up from there when the
    // system is solved.
    rec.word(gl::kLsCurrentMode) = cmode;
    rec.word(gl::kLsCurrentCount) = count;
  }

  // The attached ends on their bodies.
  auto each_attachment = [&](auto&& f) {
    for (int32_t b = 1; b <= nbdy; ++b) {
      const BodyKeyRecord<const int32_t> body(ikbdy, nikbdy, b);
      float pose[6];
      for (int i = 0; i < 6; ++i) pose[i] = static_cast<float>(state[kStateWords * (b - 1) + i]);
      for (int32_t k = 0; k < body[kGeneralLineEnds]; ++k) {
        const int64_t at = body[kGeneralLineBlock] - 1 + k;
        f(b, k, pose, a77 + at * kAttachmentWords, a78 + at * kAttachmentForceWords);
      }
    }
  };
  each_attachment([&](int32_t, int32_t, const float* pose, const int32_t* at, float* af) {
    const Sections sc = gl::sections(glint, at[kAtSystem - 1], a96, a97, a98);
    GLBODY_ATTACH(1, pose, at, af, nullptr, sc.C(1), sc.C(2), nullptr);
  });

  // Every system.
  LumpHistory& history = rt().state<LumpHistory>();
  const GeneralLineDynamicSystems& dynamic = general_line_dynamic_systems();
  for (int32_t sys = 1; sys <= nsys; ++sys) {
    // A skipped system still takes part in the last pass, which reads its end forces from the
    // store like those of the others.
    if (s.module == 3 && dynamic.of(sys)) continue;
    const Sections sc = gl::sections(glint, sys, a96, a97, a98);
    const int32_t* rec = r.ints(kKglsys) + static_cast<int64_t>(sys - 1) * kLineSystemWords;
    const int32_t ibot = r.ints(kKglbot)[sys - 1] >= 1 ? 2 : 0;
    SystemSolve ss(r, sys, sc, rec, key[kNglcmp]);
    CableFeModel& m = ss.m;
    m.ibot = ibot;
    const int32_t nnode = m.nnod, nel = m.nel;
    if (work.saved_x.size() < 3 * static_cast<size_t>(nnode)) work.saved_x.resize(3 * static_cast<size_t>(nnode));
    if (work.saved_flags.size() < static_cast<size_t>(nel)) work.saved_flags.resize(nel);
    Control c;
    CABLE_CONTROL_SETUP(s.mode, ibot, rec, m.bot, r.reals(kRgltol) + 2 * (sys - 1), sc.B(6),
                        sc.A(8), sc.B(5), c);
    CableAnalysis& an = ss.an;
    an.relacc = c.relacc, an.inorm = c.inorm, an.icon = c.icon, an.tolnor = c.tolnor;
    an.iconst = c.iconst;
    an.print_level = 0;
    an.dump_mode = 2;
    an.flags = sc.A(2);
    float lump = 1.0f, final_lump = 1.0f;
    // After a time-domain solve of the system kept its last state, the solver's own warnings
    // would repeat at every failing evaluation: warn_kept_state speaks for them.
    an.lpu = s.mode == 1 && work.kept_steps.size() >= static_cast<size_t>(sys) &&
                     work.kept_steps[sys - 1] > 0
                 ? 0
                 : lpu;
    if (ibot == 0) {
      an.loadmod = 0;
    } else {
      an.loadmod = 1;
      // A static solve starts at the initial factor and works down to the final one, while a
      // time-domain solve uses the final factor from the outset.
      lump = s.mode == 0 ? c.rlfac0 : c.rlfacf;
      final_lump = c.rlfacf;
      const float* bt = m.bot;
      const double a = bt[kBotNormalX - 1], b = bt[kBotNormalY - 1], cz = bt[kBotNormalZ - 1];
      // This completes the plane equation ax + by + cz + d = 0. For a normal (0, 0, 1) through (0,
      // 0, -100), d is 100 and the expression vanishes at z = -100. The element flags are set from
      // it before the first save, so a restore brings these flags back.
      const double d = -(a * bt[kBotPointX - 1] + b * bt[kBotPointY - 1] + cz * bt[kBotPointZ - 1]);
      BOTFLG(nnode, nel, m.conn, m.x, a, b, cz, d, bt[kBotProximity - 1], sc.A(2));
      // A failed static attempt with bottom contact can still be recovered below, so the cable
      // solver gets no print unit here. A final failure is still reported, since system_failure
      // receives the real one.
      if (s.mode == 0) an.lpu = 0;
    }
    if (work.saved_fend.size() < 6 * static_cast<size_t>(nel)) work.saved_fend.resize(6 * static_cast<size_t>(nel));
    if (work.kept_steps.size() < static_cast<size_t>(nsys)) work.kept_steps.resize(nsys, 0);
    auto save = [&]() {
      std::copy(m.x, m.x + 3 * nnode, work.saved_x.begin());
      std::copy(sc.A(2), sc.A(2) + nel, work.saved_flags.begin());
    };
    // The end forces of the last converged solution, for a time-domain step that finds none.
    std::copy(m.fend, m.fend + 6 * nel, work.saved_fend.begin());
    auto restore = [&]() {
      std::copy(work.saved_x.begin(), work.saved_x.begin() + 3 * nnode, m.x);
      std::copy(work.saved_flags.begin(), work.saved_flags.begin() + nel, sc.A(2));
    };
    history.count = 0;
    // The control arrays are copied afresh for every attempt, which is how the changes made by the
    // retry below reach the solver. A negative status means no solution, and the caller must then
    // restore the start state.
    auto attempt = [&]() {
      std::copy(sc.A(8), sc.A(8) + 6, an.ictl);
      std::copy(sc.B(5), sc.B(5) + 10, an.rctl);
      std::copy(sc.B(6), sc.B(6) + 8, an.inctl);
      an.lump = lump;
      history.add(lump);
      int32_t iterations = 0, st = 0;
      VORK_CASANA(m, ss.mat, an, iterations, st);
      return st >= 0;
    };
    save();
    while (!attempt()) {
      // A static system gets one more try, with lump factor 1 from the saved start. If the failed
      // attempt already used 1 or more, there is nothing left to try and the solve ends with an
      // error.
      if (s.mode == 0) {
        if (lump >= 1.0f) return system_failure(sys, m, lpu, ierr);
        lump = 1.0f;
        restore();
      } else {
        int32_t* a8 = sc.A(8);
        restore();
        // A method other than 2 here means either that the retry has already been made or that it
        // would not apply. Since restore() does not cover end forces, they are put back
        // separately. The saved coordinates already include the moved line ends, and ierr stays 0,
        // so the step goes on with the earlier forces.
        if (a8[2] != 2) {
          std::copy(work.saved_fend.begin(), work.saved_fend.begin() + 6 * nel, m.fend);
          warn_kept_state(sys, s.time, ++work.kept_steps[sys - 1], rec,
                          r.reals(kRgltol) + 2 * (sys - 1), lpu);
          break;
        }
        float* b6 = sc.B(6);
        // The retry switches to the settings that method 1 would get with 100 increments: 99
        // stiffened ones, a constant size of 0.01 and iconst 1. Setting the method to 1 also ends
        // the loop, because a second failure takes the branch above.
        a8[1] = 99, a8[2] = 1;
        b6[0] = b6[2] = b6[3] = 0.01f;
        sc.B(5)[0] = 1.0f;
        an.iconst = 1;
      }
    }
    // The continuation of the lump factor down to its final value.
    if (s.mode == 0 && lump > final_lump) {
      // The step is half the distance to the final factor. From 1 to 0.1 it is 0.45, giving
      // attempts at 0.55 and 0.1. If 0.55 fails, the step becomes 0.225 and the attempts go on at
      // 0.775, 0.55, 0.325 and 0.1, five rounds in all.
      float step = (lump - final_lump) * 0.5f;
      lump = std::max(lump - step, final_lump);
      save();
      if (c.maxlump <= 0) return system_failure(sys, m, lpu, ierr);
      bool done = false;
      for (int32_t round = 1; round <= c.maxlump && !done; ++round) {
        if (attempt()) {
          // A factor within one percent of the final one counts as reached. Otherwise the
          // converged shape is saved as the new start before the next lower factor is tried.
          if (lump < 1.01f * final_lump) {
            done = true;
          } else {
            lump = std::max(lump - step, final_lump);
            save();
          }
        } else {
          // Failure goes back to the last converged shape, halves the step and raises the factor
          // by the new step. Failed rounds also count towards maxlump.
          restore();
          step *= 0.5f;
          lump += step;
        }
      }
      if (!done) return system_failure(sys, m, lpu, ierr);
    }
    // The static shape becomes the previous position, so the first time-domain difference between
    // the two arrays starts from this shape and not from older coordinates.
    if (s.mode == 0 && rec[kLsLrelv - 1] == 1) std::copy(m.x, m.x + 3 * nnode, sc.C(4));
    // Node coordinates and element tensions to the federation.
    const bool exported = s.cosim == 1 && rec[kLsHlaExport - 1] == 1;
    // Only the first evaluation of a time-domain step that is being stored gets this far, so
    // intermediate evaluations send nothing.
    if (s.module == 3 && s.substep == 0 && s.storage == 1 && (s.store_results == 1 || exported)) {
      GeneralLineExport& ex = general_line_export();
      const int32_t nelem = rec[gl::kLsElements - 1];
      if (ex.coordinates.size() < 3 * static_cast<size_t>(nnode)) ex.coordinates.resize(3 * static_cast<size_t>(nnode));
      if (ex.tensions.size() < static_cast<size_t>(nelem)) ex.tensions.resize(nelem);
      STORE_CABLE_RESULTS(m.x, m.fend, nnode, nel, nelem, 1, hla_force_factor(unit_names().mass.buf), ex.coordinates.data(),
                          ex.tensions.data());
      const HlaHandle object = hla_object_handle(kHlaGeneralLineSystem, sys);
      int32_t st = HLA_UPDATE_DOUBLE_ATTRIBUTE(
          object, hla_attribute_handle(kHlaGeneralLineSystem, kHlaNodeCoordinates),
          ex.coordinates.data(), 3 * nnode);
      // Each call runs only if the one before returned 0. Any other status becomes ierr and ends
      // the solve before the body forces are summed.
      if (st == 0)
        st = HLA_UPDATE_DOUBLE_ATTRIBUTE(
            object, hla_attribute_handle(kHlaGeneralLineSystem, kHlaElementResults),
            ex.tensions.data(), nelem);
      if (st == 0) st = HLA_SEND_OBJECT_UPDATES(object);
      if (st != 0) {
        ierr = st;
        return TRACE_ERROR_RETURN("DP_CABLE_SOLVER", 5000, lpu, ierr);
      }
    }
  }

  // The line forces on the bodies.
  each_attachment([&](int32_t b, int32_t k, const float* pose, const int32_t* at, float* af) {
    const Sections sc = gl::sections(glint, at[kAtSystem - 1], a96, a97, a98);
    float* record = nullptr;
    if (efidx != nullptr && efrec != nullptr) {
      const ElementForceIndex<const int32_t> entry(efidx, b);
      // Records of coupling, positioning and thruster elements precede those of the line ends
      // within a body's block. With 2, 0 and 3 of them, the second line end (k = 1) is record 6
      // counted from 0.
      const int64_t before = int64_t{entry[kCouplingElements]} + entry[kPositioningElementsOfBody] +
                             entry[kThrusterElements];
      record = efrec + (entry[kForceRecordStart] - 1) + kElementForceReals * (before + k);
    }
    GLBODY_ATTACH(2, pose, at, af, a76 + 6 * static_cast<int64_t>(b - 1), sc.C(1), sc.C(2), record);
  });
}

GeneralLineSubArrays general_line_sub_arrays(int32_t* iw, const int32_t* ipdms) {
  auto ints = [&](int32_t n) { return &vork::iw(iw, ipdms[n - 1]); };
  auto reals = [&](int32_t n) { return &vork::rw(iw, ipdms[n - 1]); };
  const KeyData<const int32_t> key(ints(kKeyArray));
  GeneralLineSubArrays g;
  const int32_t* table = ints(kGeneralLinePointerArray);
  // The table holds positions counted from 1. An entry of 41 gives offset 40, and an entry of 0 or
  // less is raised to 1, so it yields the start of the array instead of an address before it.
  for (int k = 0; k < kGeneralLineIntSlots; ++k)
    g.integers[k] = ints(kGeneralLineIntArray) + (std::max(table[k], 1) - 1);
  // The pointers of the real sub-arrays follow in the same table, beginning at the index held in
  // the key array.
  for (int k = 0; k < kGeneralLineSlots - kGeneralLineIntSlots; ++k)
    g.reals[k] = reals(kGeneralLineRealArray) + (std::max(table[key[kNglptr] + k], 1) - 1);
  return g;
}

void GELIFO(int32_t module, int32_t istore, int32_t isub, double time, double dt, int32_t* iw,
            const int32_t* ipdms, const double* state, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  auto ints = [&](int32_t n) { return &vork::iw(iw, ipdms[n - 1]); };
  auto reals = [&](int32_t n) { return &vork::rw(iw, ipdms[n - 1]); };
  int32_t* ikey = ints(kKeyArray);
  const KeyData<const int32_t> key(ikey);
  const GeneralLineSubArrays g = general_line_sub_arrays(iw, ipdms);
  GeneralLineSolve s;
  s.mode = module == 3 ? 1 : 0;
  s.module = module;
  s.time = time;
  s.dt = dt;
  // Only the lowest bit of istore decides: 1 and 3 request storage, 0 and 2 do not.
  s.storage = istore & 1;
  s.substep = isub > 1 ? 1 : 0;
  s.current = key[kIcusta];
  s.cosim = key[kHlaFlag];
  // An isub of 0 or 1 marks the first evaluation of a step, which alone moves the previous
  // coordinates forward. From 2 on, substep is 1 and they are left as they are.
  s.keep_previous = isub <= 1 ? 1 : 0;
  // Both arrays must be present for the element force records. If either is missing, two null
  // pointers are passed and the solver still fills the body and attachment forces.
  const bool index = ipdms[kElementForceIndexArray - 1] > 0 && ipdms[kElementForceArray - 1] > 0;
  DP_CABLE_SOLVER(s, ikey, ints(kIkbdy), state, g, ints(kGeneralLineUnitArray),
                  ints(kGeneralLineSolverInts), reals(kGeneralLineSolverReals),
                  &dw(iw, ipdms[kGeneralLineSolverDoubles - 1]), ints(kGeneralLineRecordArray),
                  reals(kGeneralLineForceArray), reals(kGeneralLineBodyArray),
                  index ? ints(kElementForceIndexArray) : nullptr,
                  index ? reals(kElementForceArray) : nullptr, lpu, ierr);
  traced_error_exit(ierr < 0, "GELIFO", 1000, lpu, ierr);
}

}  // namespace vork
