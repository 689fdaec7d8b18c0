// The eigenvalue analysis: mode selection, mass matrix, secant stiffness, the solution and the
// printed and filed periods and mode shapes.
#include "dynamics/eigenvalues.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "dynamics/batch_commands.h"
#include "dynamics/body_state.h"
#include "dynamics/mass_model.h"
#include "dynamics/static_force_evaluation.h"
#include "dynamics/static_upward_calls.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/dynlib/lapack_library.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "qob/lapack.h"
#include "qob/workspace.h"

namespace vork {

namespace {

constexpr int32_t kBodyNamespace = 1;
constexpr int32_t kModesPerBlock = 6;
// An eigenvalue whose imaginary part is at most this fraction of its real part is taken as real:
// the mode then grows by less than a damping ratio of half the fraction (0.005), which any
// body's hydrodynamic damping overcomes, and the secant stiffness's rounding of a double
// eigenvalue (the surge and sway of a symmetric spread) splits it by far less.
constexpr double kRealEigenvalueFraction = 0.01;
// The increment handed to the static sum in the stiffness evaluations, as in the force print,
// and the iteration counter that keeps force models from committing state.
constexpr double kStaticIncrement = 1000.0;
constexpr int32_t kNoCommitIteration = 1;
// The secant excursions allowed: translations [L], rotations [deg].
constexpr float kSmallestExcursion = 1.0e-7f, kLargestTranslation = 1.0e9f,
                kLargestRotation = 360.0f;
constexpr const char* kDofNames[6] = {"SURGE", "SWAY ", "HEAVE", "ROLL ", "PITCH", "YAW  "};

// The work-space arrays with the body counts the analysis asks of them.
struct Work : WorkspaceArrays {
  KeyData<const int32_t> key() const { return KeyData<const int32_t>(ints(kKeyArray)); }
  int32_t nbody() const { return key()[kNbdy]; }
  int32_t body_type(int32_t ib) const {
    return BodyKeyRecord<const int32_t>(ints(kIkbdy), key()[kNikbdy], ib)[kBodyType];
  }
  int32_t dofs_of(int32_t ib) const { return body_type(ib) == kSmallVolumeBody ? 3 : 6; }
};

int32_t level_of(const TestPrintTable& tp, FCStr name, int32_t lpu) {
  if (tp.nrpri <= 0) return 0;
  int32_t s = 0;
  return IPRINT(tp.nrpri, tp.names, tp.levels, name, lpu, s);
}

// The body named by CALC_EIG in a batch run, 0 when none or interactive.
int32_t batch_body() { return BatchModeFlag() ? batch_command_block().body : 0; }

bool body_identifier(int32_t ib, char* id, int32_t& ierr) {
  NS_GET_ID(ib, FStr(id, 8), kBodyNamespace, ierr);
  return ierr >= 0;
}

// The mode flags of body ib (interactive: asked) and their count.
bool select_modes(const Work& w, int32_t ib, int32_t* flags, DialogueArgs& d, int32_t& ierr) {
  const int32_t n = w.dofs_of(ib);
  std::fill_n(flags, 6, 0);
  std::fill_n(flags, n, 1);
  if (BatchModeFlag()) {
    const BatchCommandBlock& b = batch_command_block();
    for (int32_t j = 0; j < 6; ++j) flags[j] = (ib == b.body && j < n) ? b.mode_flags[j] : 0;
    return true;
  }
  char id[8];
  if (!body_identifier(ib, id, ierr)) return false;
  const std::string title = "Specify modes to be included for body " + std::string(id, 8);
  FCStr names[6];
  char padded[6][36];
  float ranges[12];
  for (int32_t j = 0; j < n; ++j) {
    std::fill_n(padded[j], 36, ' ');
    std::copy_n(kDofNames[j], 5, padded[j]);
    names[j] = FCStr(padded[j], 36);
    ranges[2 * j] = 0.0f, ranges[2 * j + 1] = 1.0f;
  }
  float reals[6] = {};
  int32_t status = 0;
  ASK_PARAMETERS(d.ifile, d.iresu, d.pair, title, n, FCStr("IIIIII", n), names, ranges, reals,
                 flags, nullptr, status);
  if (status < 0) {
    ierr = status;
    return false;
  }
  return true;
}

// The excursion of DOF j (1..6) of body ib [L or rad].
bool excursion(int32_t ib, int32_t j, bool defaults, DialogueArgs& d, float& e,
               int32_t lpu, int32_t& ierr) {
  const bool rotation = j > 3;
  const float range[2] = {kSmallestExcursion, rotation ? kLargestRotation : kLargestTranslation};
  if (BatchModeFlag()) {
    // The command's value, held to the range the question would allow: a zero excursion has no
    // secant.
    e = batch_command_block().excursions[j - 1];
    if (!(e >= range[0] && e <= range[1])) {
      fio::Rec r;
      r.A(" *** ERROR, SECANT EXCURSION").E(e, 13, 5).A(" OF DOF ").A(kDofNames[j - 1])
          .A(" OUTSIDE").E(range[0], 13, 5).A(" TO").E(range[1], 13, 5);
      fio::put(lpu, r);
      return !traced_error_exit(true, "EISTIF", 2000, lpu, ierr);
    }
  } else if (defaults) {
    e = 1.0f;
  } else {
    char id[8];
    if (!body_identifier(ib, id, ierr)) return false;
    std::string text = "Secant excursion " + std::string(id, 8) + kDofNames[j - 1] +
                       (rotation ? "(DEG)" : "( L )");
    text.resize(36, ' ');
    const FCStr names[1] = {FCStr(text)};
    float value = 1.0f;
    int32_t unused = 0, status = 0;
    ASK_PARAMETERS(d.ifile, d.iresu, d.pair, "", 1, "R", names, range, &value, &unused, nullptr,
                   status);
    if (status < 0) {
      ierr = status;
      return !traced_error_exit(true, "EISTIF", 2000, lpu, ierr);
    }
    e = value;
  }
  if (rotation) e = DEG_TO_RAD(e);
  return true;
}

// One F7.2 mode-shape component; a zero to the printed digits shows as two dashes, whatever its
// sign (the general eigen solver leaves rounding noise of either sign where a mode has none).
void component(fio::Rec& r, float v) {
  fio::Rec f;
  f.F(v, 7, 2);
  if (f.str() == "   0.00" || f.str() == "    .00" || f.str() == "  -0.00" || f.str() == "   -.00") {
    r.A("     --");
  } else {
    r.A(f.str());
  }
}

void period_field(fio::Rec& r, float t) {
  if (t > 0.0f) {
    r.F(t, 7, 2);
  } else {
    r.A(kNoPeriodMarker);
  }
}

// The bodies of a system of several that take no part in the analysis: they stay where they are
// while the others are moved, so their couplings and lines act as anchors on them. One line, the
// identifiers six to a line, before the table.
bool write_held_bodies(const Work& w, const int32_t* ical, int32_t unit, int32_t& ierr) {
  if (w.nbody() < 2) return true;
  fio::Rec r;
  int32_t listed = 0;
  for (int32_t ib = 1; ib <= w.nbody(); ++ib) {
    const int32_t* flags = body_dofs(ical, ib);
    if (std::count(flags, flags + 6, 1) > 0) continue;
    char id[8];
    if (!body_identifier(ib, id, ierr)) return false;
    if (listed % kModesPerBlock == 0) {
      if (listed > 0) WRITE_TEXT_LINE(r.str(), unit);
      r = fio::Rec();
      r.A(listed == 0 ? "Bodies held fixed at their static positions:"
                      : "                                            ");
    }
    r.X(1).A(std::string_view(id, 8));
    ++listed;
  }
  if (listed > 0) WRITE_TEXT_LINE(r.str(), unit);
  return true;
}

// The table of periods and mode shapes on one unit; the terminal pauses after every block.
bool write_table(const Work& w, int32_t nf, const int32_t* ical, const float* periods,
                 const float* phi, const float* e, int32_t unit, bool terminal, DialogueArgs& d,
                 int32_t& ierr) {
  WRITE_BLANK_LINES(2, unit);
  WRITE_TEXT_LINE("Eigen value analysis", unit);
  WRITE_TEXT_LINE("--------------------", unit);
  WRITE_BLANK_LINES(1, unit);
  WRITE_TEXT_LINE("Natural periods in top row with corresponding eigen vectors below", unit);
  if (!write_held_bodies(w, ical, unit, ierr)) return false;
  const FText<12> length = CONVERT_UNIT_LABEL("(L)");
  const FText<12> angle = CONVERT_UNIT_LABEL("(DEG)");
  for (int32_t first = 0; first < nf; first += kModesPerBlock) {
    const int32_t last = std::min(nf, first + kModesPerBlock);
    WRITE_BLANK_LINES(1, unit);
    fio::Rec head;
    head.A("Body    Mode  Excursion");
    fio::Rec rule;
    rule.A("------------- ---------");
    for (int32_t c = first; c < last; ++c) {
      head.A(c == first ? " " : "  ");
      period_field(head, periods[c]);
      rule.A(c == first ? " -------" : " ------- ");
    }
    WRITE_TEXT_LINE(head.str(), unit);
    WRITE_TEXT_LINE(rule.str(), unit);
    int32_t row = 0;
    for (int32_t ib = 1; ib <= w.nbody(); ++ib) {
      for (int32_t j = 1; j <= 6; ++j) {
        if (body_dofs(ical, ib)[j - 1] != 1) continue;
        char id[8];
        if (!body_identifier(ib, id, ierr)) return false;
        const bool rotation = j > 3;
        fio::Rec r;
        r.A(std::string_view(id, 8)).A(kDofNames[j - 1]).A(" ");
        r.F(rotation ? e[row] * kRoundedDegreesPerRadian : e[row], 4, 2);
        r.A((rotation ? angle : length).cs().view().substr(0, 5), 5);
        for (int32_t c = first; c < last; ++c) {
          r.A(c == first ? " " : "  ");
          component(r, phi[row + nf * c]);
        }
        WRITE_TEXT_LINE(r.str(), unit);
        ++row;
      }
    }
    if (terminal) {
      WRITE_BLANK_LINES(1, unit);
      int32_t status = 0;
      CONTINUE(d.ifile, d.iresu, d.pair, 1, status);
    }
  }
  return true;
}

// Whether the mass matrix (n x n by columns) is positive definite: its Cholesky factor exists.
bool positive_definite(const float* m, int32_t n) {
  std::vector<double> l(m, m + static_cast<size_t>(n) * n);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) {
      double v = l[i + static_cast<size_t>(n) * j];
      for (int32_t p = 0; p < j; ++p)
        v -= l[i + static_cast<size_t>(n) * p] * l[j + static_cast<size_t>(n) * p];
      if (i == j) {
        if (!(v > 0.0)) return false;
        l[i + static_cast<size_t>(n) * j] = std::sqrt(v);
      } else {
        l[i + static_cast<size_t>(n) * j] = v / l[j + static_cast<size_t>(n) * j];
      }
    }
  }
  return true;
}

enum class ModeSolution { kSolved, kMassNotPositive, kSolverFailed };

// K phi = lambda M phi for the stiffness as it stands: a follower load (a towline) or the
// current's moment make it non-symmetric, and a symmetrised K can be indefinite where K is not
// (or the reverse). lambda ascending by real part; a complex lambda (beyond
// kRealEigenvalueFraction) is a mode that grows, stored as 0 (no period), as a negative real
// lambda is. A complex pair keeps the real and imaginary parts of its vector in its two columns.
ModeSolution solve_modes(const float* k, const float* m, int32_t nf, float* lam, float* phi,
                         std::string& why) {
  if (!positive_definite(m, nf)) return ModeSolution::kMassNotPositive;
  const auto dggev = reinterpret_cast<decltype(&::dggev_)>(lapack_routine("dggev_", why));
  if (!dggev) return ModeSolution::kSolverFailed;
  const size_t nn = static_cast<size_t>(nf) * nf;
  std::vector<double> a(k, k + nn), b(m, m + nn), vr(nn), alphar(nf), alphai(nf), beta(nf);
  const int n = nf, lwork = 16 * nf + 16, one = 1;
  std::vector<double> work(static_cast<size_t>(lwork));
  double vl = 0.0;
  int info = 0;
  dggev("N", "V", &n, a.data(), &n, b.data(), &n, alphar.data(), alphai.data(), beta.data(), &vl,
        &one, vr.data(), &n, work.data(), &lwork, &info);
  if (info != 0) {
    why = "the generalised eigen solver (dggev) returned INFO " + std::to_string(info);
    return ModeSolution::kSolverFailed;
  }
  std::vector<double> value(nf);
  std::vector<bool> grows(nf);
  for (int32_t j = 0; j < nf; ++j) {
    // M positive definite: every beta is positive.
    value[j] = alphar[j] / beta[j];
    grows[j] = std::fabs(alphai[j]) > kRealEigenvalueFraction * std::fabs(alphar[j]);
  }
  std::vector<int32_t> order(nf);
  for (int32_t j = 0; j < nf; ++j) order[j] = j;
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t x, int32_t y) { return value[x] < value[y]; });
  for (int32_t c = 0; c < nf; ++c) {
    const int32_t j = order[c];
    lam[c] = grows[j] ? 0.0f : static_cast<float>(value[j]);
    for (int32_t r = 0; r < nf; ++r)
      phi[r + static_cast<size_t>(nf) * c] = static_cast<float>(vr[r + static_cast<size_t>(nf) * j]);
  }
  return ModeSolution::kSolved;
}

}  // namespace

void EIMASS(const float* models, int32_t nbody, int32_t nf, const int32_t* ical, float* m,
            int32_t /*lpu*/, int32_t& /*ierr*/) {
  std::fill_n(m, static_cast<int64_t>(nf) * nf, 0.0f);
  int32_t base = 0;
  for (int32_t ib = 0; ib < nbody; ++ib) {
    const float* model = models + kMassModelWords * ib;
    const int32_t* flags = ical + 6 * ib;
    int32_t r = base;
    for (int32_t i = 0; i < 6; ++i) {
      if (flags[i] != 1) continue;
      int32_t c = base;
      for (int32_t j = 0; j < 6; ++j) {
        if (flags[j] != 1) continue;
        const int32_t word = mass_block_word(i, j);
        m[r + nf * c] = model[word] + model[kAddedMassWord - 1 + word];
        ++c;
      }
      ++r;
    }
    base = r;
  }
}

void EISTIF(int32_t* ws, const int32_t* ipdms, int32_t nf, const int32_t* ical, float* k,
            float* e, DialogueArgs& d, int32_t lut, const TestPrintTable& tp, int32_t lpu,
            int32_t& ierr) {
  const TestPrintScope test_print("EISTIF", level_of(tp, "EISTIF", lpu), lpu);
  const Work w{ws, ipdms};
  const int32_t nbody = w.nbody();
  std::fill_n(k, static_cast<int64_t>(nf) * nf, 0.0f);
  refresh_body_transforms(ws, ipdms);
  int32_t defaults = 0;
  if (!BatchModeFlag()) {
    int32_t deflt = 1, status = 0;
    YESNO(d.ifile, d.iresu, d.pair, "Do you want to use default excursion values ?", deflt,
          defaults, status);
    if (status < 0) {
      ierr = status;
      traced_error_exit(true, "EISTIF", 950, lpu, ierr);
      return;
    }
  }
  std::vector<double> forces(18 * static_cast<size_t>(nbody));
  double* state = w.doubles(kStateArray);
  const double* gamma = w.doubles(kGammaArray);
  (void)lut;
  // R of every included DOF in mode order into column kk: s = 1 stores it, s = 2 forms the
  // secant -(R1 - R2) / e.
  const auto sweep = [&](int32_t kk, int32_t s) {
    if (traced_error_exit(!solve_static_general_lines(ws, ipdms, lpu, ierr), "EISTIF", 2001, lpu,
                          ierr))
      return false;
    static_force_sweep(nbody, 0.0, kStaticIncrement, kNoCommitIteration, forces.data(), nullptr,
                       lpu, ierr);
    if (traced_error_exit(ierr < 0, "EISTIF", 2001, lpu, ierr)) return false;
    int32_t r = 0;
    for (int32_t b = 0; b < nbody; ++b) {
      const double* f = forces.data() + 18 * b;
      for (int32_t m = 0; m < 6; ++m) {
        if (ical[6 * b + m] != 1) continue;
        const float rb = static_cast<float>(f[m] + f[6 + m] + f[12 + m]);
        float& kij = k[r + static_cast<int64_t>(nf) * kk];
        kij = s == 1 ? rb : (rb - kij) / e[kk];
        ++r;
      }
    }
    return true;
  };
  // The tanks are solved at every excursion, so that their free surfaces enter the restoring.
  // Every rotation's second evaluation stands at the saved angles, and a translation leaves the
  // liquid where it lies in the body, so the tanks end as the equilibrium left them.
  struct TanksAtEveryExcursion {
    TanksAtEveryExcursion() { static_force_options().solve_tanks = true; }
    ~TanksAtEveryExcursion() { static_force_options().solve_tanks = false; }
  } tanks;
  int32_t kk = 0;
  const int32_t only = batch_body();
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    if (only > 0 && ib != only) continue;
    double* s = state + kStateWords * (ib - 1);
    const double* g = gamma + kMatrixWords * (ib - 1);
    for (int32_t j = 1; j <= 6; ++j) {
      if (body_dofs(ical, ib)[j - 1] != 1) continue;
      if (!excursion(ib, j, defaults == 1, d, e[kk], lpu, ierr)) return;
      const double ex = e[kk];
      double saved[6];
      std::copy_n(s, 6, saved);
      for (int32_t step = 1; step <= 2; ++step) {
        fio::long_loop_step();
        if (j <= 3) {
          // Along body axis j: +e/2, then -e from there; the column j of GAMMA in global axes.
          const double move = step == 1 ? ex / 2 : -ex;
          for (int32_t i = 0; i < 3; ++i) s[i] += move * g[3 * (j - 1) + i];
        } else {
          s[j - 1] = step == 1 ? saved[j - 1] + ex : saved[j - 1];
        }
        refresh_body_transforms(ws, ipdms);
        if (!sweep(kk, step)) {
          std::copy_n(saved, 6, s);
          refresh_body_transforms(ws, ipdms);
          return;
        }
      }
      std::copy_n(saved, 6, s);
      refresh_body_transforms(ws, ipdms);
      ++kk;
    }
  }
}

void EIPRT(const int32_t* ws, const int32_t* ipdms, int32_t nf, const int32_t* ical, float* lam,
           float* phi, const float* e, const StaticRunTexts& texts, DialogueArgs& d, int32_t lut,
           const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("EIPRT", level_of(tp, "EIPRT", lpu), lpu);
  const Work w{const_cast<int32_t*>(ws), ipdms};
  for (int32_t c = 0; c < nf; ++c) lam[c] = lam[c] > 0.0f ? kTwoPi / std::sqrt(lam[c]) : 0.0f;
  int32_t row = 0;
  for (int32_t ib = 0; ib < w.nbody(); ++ib) {
    for (int32_t j = 0; j < 6; ++j) {
      if (ical[6 * ib + j] != 1) continue;
      if (j >= 3)
        for (int32_t c = 0; c < nf; ++c)
          phi[row + static_cast<int64_t>(nf) * c] *= kRoundedDegreesPerRadian;
      ++row;
    }
  }
  for (int32_t c = 0; c < nf; ++c) {
    float* col = phi + static_cast<int64_t>(nf) * c;
    // The largest component becomes +1, whatever sign the solver gave the vector.
    float largest = 0.0f;
    for (int32_t r = 0; r < nf; ++r)
      if (std::fabs(col[r]) > std::fabs(largest)) largest = col[r];
    if (largest != 0.0f)
      for (int32_t r = 0; r < nf; ++r) col[r] /= largest;
  }
  const bool batch = BatchModeFlag();
  if (!batch) {
    if (!write_table(w, nf, ical, lam, phi, e, lut, true, d, ierr))
      return void(traced_error_exit(true, "EIPRT", 4000, lpu, ierr));
  }
  int32_t to_print = batch ? 1 : 0;
  if (!batch) {
    int32_t deflt = 0, status = 0;
    YESNO(d.ifile, d.iresu, d.pair, "Write results to printfile ?", deflt, to_print, status);
    if (status < 0) return void(traced_error_exit(true, "EIPRT", 4000, lpu, ierr));
  }
  if (to_print == 1 && !write_table(w, nf, ical, lam, phi, e, lpu, false, d, ierr))
    return void(traced_error_exit(true, "EIPRT", 4000, lpu, ierr));
  const int32_t body = batch_body();
  if (batch && body > 0) {
    PRT_PSCFILE2(w.ints(kIkbdy), w.key()[kNikbdy], body, nf, ical, lam, phi, e, texts.sysid,
                 texts.iniid, texts.date_time, lpu, lut, ierr);
    traced_error_exit(ierr < 0, "EIPRT", 4000, lpu, ierr);
  }
}

void EIGVAL(int32_t* ws, const int32_t* ipdms, float* m, float* k, float* lam, float* phi,
            float* e, int32_t* ical, const StaticRunTexts& texts, DialogueArgs& d, int32_t lut,
            const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("EIGVAL", level_of(tp, "EIGVAL", lpu), lpu);
  const Work w{ws, ipdms};
  const int32_t nbody = w.nbody();
  const bool batch = BatchModeFlag();
  if (!batch) {
    WRITE_BLANK_LINES(1, lut);
    fio::put(lut, "Specify modes to be included in analysis for each body");
    fio::put(lut, "ICAL=0 : Mode will not be included");
    fio::put(lut, "ICAL=1 : Mode will be included");
  }
  int32_t nf = 0;
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    int32_t* flags = body_dofs(ical, ib);
    if (!select_modes(w, ib, flags, d, ierr))
      return void(traced_error_exit(true, "EIGVAL", 1000, lpu, ierr));
    for (int32_t j = 0; j < 6; ++j) nf += flags[j] == 1 ? 1 : 0;
  }
  if (nf == 0) return;
  EIMASS(w.reals(kMassModelArray), nbody, nf, ical, m, lpu, ierr);
  // A selected mode without inertia leaves the mass matrix singular or indefinite: the solver
  // then gives no periods, and the message names the body and the mode.
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    const MasslessMode mode =
        first_massless_mode(body_mass_model(w.reals(kMassModelArray), ib), body_dofs(ical, ib));
    if (mode.mode == 0) continue;
    constexpr const char* kConsequence =
        "the eigenvalue analysis has no natural period of the mode; "
        "leave it out of the analysis or";
    write_massless_mode(lpu, false, ib, mode, kConsequence);
    if (!batch) write_massless_mode(lut, false, ib, mode, kConsequence);
  }
  EISTIF(ws, ipdms, nf, ical, k, e, d, lut, tp, lpu, ierr);
  if (ierr < 0) return;
  int32_t dump = 0;
  if (test_print.level() >= 3) {
    DUMP_REAL_ARRAY("EIMA  ", m, nf * nf, lpu, dump);
    DUMP_REAL_ARRAY("EIST  ", k, nf * nf, lpu, dump);
  }
  std::string why;
  const ModeSolution solution = solve_modes(k, m, nf, lam, phi, why);
  if (test_print.level() >= 2) {
    DUMP_INT("NDOF  ", nf, lpu, dump);
    DUMP_REAL_ARRAY("EVAL  ", lam, nf, lpu, dump);
    DUMP_REAL_ARRAY("EVEC  ", phi, nf * nf, lpu, dump);
  }
  if (solution != ModeSolution::kSolved) {
    ierr = 0;
    // A batch run has no terminal: the print file says it, and the run's end reports it.
    const int32_t unit = batch ? lpu : lut;
    WRITE_BLANK_LINES(1, unit);
    fio::put(unit, "***** WARNING *****");
    fio::put(unit, solution == ModeSolution::kSolverFailed
                       ? "No solution of the eigen value problem: " + why
                       : std::string("Mass matrix is not positive definite"));
    if (batch) batch_command_block().eigen_analysis_failed = true;
    return;
  }
  EIPRT(ws, ipdms, nf, ical, lam, phi, e, texts, d, lut, tp, lpu, ierr);
}

}  // namespace vork
