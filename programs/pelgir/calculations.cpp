/*
 * Turns frequency tables of added mass and damping into retardation functions of time and back,
 * and solves the body's six motions under the wave forces. RETARD takes each pair's damping
 * through FORW to time, shortens the result with CUTRET, and sends it through BACK so that INFMAS
 * can find the added mass at infinite frequency. CMADAM goes the other way, rebuilding the tables
 * from the stored functions with BACK. RAOCAL interpolates such tables, adds the rigid-body mass
 * and leaves the equations to CMOTV and its solver. The transforms share one set of scratch
 * tables, so results must be copied out before the next call. Matrices are stored by columns, and
 * offsets kept in the integer arrays count from 1.
 */
#include "programs/pelgir/calculations.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/geometry.h"
#include "platform/process/runtime.h"
#include "core/array_utils.h"
#include "core/fft.h"
#include "core/integration.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/print_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "qob/database.h"

namespace vork::pelgir {

namespace {
constexpr int32_t kCheckPoints = 100;  // the check grid of RETARD
constexpr int32_t kHalf = kTransformLength / 2;
// CMADAM's literals follow from this count: 40 frequencies, 80 values per function and a first
// free position of 41. They must change together.
constexpr int32_t kBackFrequencies = 40;  // CMADAM's output frequencies
constexpr int32_t kMadaUnit = 22;

// The working tables of the transforms, reused on every call.
struct TransformTables {
  // A real transform of n values done in place yields n/2 + 1 complex numbers, that is n + 2
  // reals, so the buffer must be longer than the transform.
  std::vector<float> transform = std::vector<float>(kTransformLength + 8, 0.0f);
  std::vector<float> f = std::vector<float>(kHalf), y = std::vector<float>(kHalf),
                     d = std::vector<float>(2 * kHalf);
  std::vector<float> damping_table;  // FORW's table when its caller gives none
  std::vector<float> table_w = std::vector<float>(kHalf), table_a = std::vector<float>(kHalf),
                     table_b = std::vector<float>(kHalf);
};

// Every call returns the same tables, so BACK overwrites what an earlier BACK left, and INFMAS
// overwrites table_a.
TransformTables& tables() { return rt().state<TransformTables>(); }

// CUTRET's running sums of a function, reused on every call.
struct RunningSums {
  std::vector<double> sums;
};
// RETARD's retardation function of one pair of degrees of freedom, reused for every pair.
struct RetardationFunction {
  std::vector<float> values;
};

// Sets IERR to -1 whatever it held before and returns false, so a bool function can return the
// call directly and a void one can cast it away.
bool fail(FCStr routine, int32_t label, int32_t lpu, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(routine, label, lpu, ierr);
  return false;
}

// A line on the print file and, unless in batch, the terminal.
void both(const Session& s, const std::string& line) { s.both(line); }

// Six rows of a 6 x 6 matrix under its unit heading: 5X, A3, 6(2X, E10.4).
void print_matrix(const Session& s, const std::string& units, const float* m) {
  both(s, convert_unit_labels_in_line(units));
  s.both_blank(1);
  const std::string length = convert_unit_labels_in_line("(L)");
  // The matrix lies by columns, so element (i, j) is m[6 * j + i] and a printed row picks every
  // sixth value. The last three rows are moments and carry an extra length in their unit.
  for (int32_t i = 0; i < 6; ++i) {
    fio::Rec r;
    r.X(5).A(i < 3 ? "( )" : length);
    for (int32_t j = 0; j < 6; ++j) r.X(2).E(m[6 * j + i], 10, 4);
    both(s, r.str());
  }
}

}  // namespace

// Turns a damping curve over angular frequency into the retardation function at n time steps of
// dt. RET must hold n + 2 values, of which the first n are the result. The frequencies must rise,
// and TABLE, when given, must hold kForwTableReals(nfreq) reals.
void FORW(int32_t nfreq, const float* w, const float* b, int32_t idof1, int32_t idof2, float dt,
          int32_t n, float* ret, int32_t lpu, int32_t& ierr, float* table) {
  ierr = 0;
  const int32_t nh = n / 2;
  // The frequency step in Hz follows from the record length n dt. With n = 8192 and dt = 0.5 the
  // record is 4096 long, the step is 1/4096 Hz and the grid ends just below 1 Hz.
  const float df = 1.0f / (static_cast<float>(n) * dt);
  const float scale = 2.0f / (dt * std::sqrt(static_cast<float>(n)));
  if (nfreq < 1) {
    fio::Rec r;
    r.X(5).A("Actual number of frequencies =").I(nfreq, 6);
    fio::put(lpu, r);
    fail("FORW", 100, lpu, ierr);
    return;
  }
  TransformTables& t = tables();
  if (!table) {
    const auto need = static_cast<std::size_t>(kForwTableReals(nfreq));
    if (t.damping_table.size() < need) t.damping_table.resize(need);
    table = t.damping_table.data();
  }
  // The extension adds at most 3 points in front and 5 behind, so kForwExtraPoints must be at
  // least 8. The table holds frequencies, then damping, then the spline's coefficients.
  const int32_t points = nfreq + kForwExtraPoints;
  float* tf = table;
  float* tb = table + points;
  float* coefficients = table + 2 * points;
  std::fill(ret, ret + n + 2, 0.0f);
  // The damping table over frequency in Hz: rising from zero below the first frequency, the
  // input, then a tail falling with the cube of the frequency to zero at four times the last.
  // A first frequency of zero starts the table at the first input point.
  int32_t npt = 0;
  const float f1 = w[0] / kTwoPi, b1 = b[0];
  // Below the first input the damping grows with the square of the frequency: a quarter of f1 gets
  // b1/16 and half of it b1/4. With b1 = 16 the points are 0, 1, 4 and then the input 16.
  if (f1 > 0.0f) {
    tf[0] = 0.0f, tb[0] = 0.0f;
    tf[1] = f1 / 4.0f, tb[1] = b1 / 16.0f;
    tf[2] = f1 / 2.0f, tb[2] = b1 / 4.0f;
    npt = 3;
  }
  for (int32_t i = 0; i < nfreq; ++i, ++npt) tf[npt] = w[i] / kTwoPi, tb[npt] = b[i];
  const float fl = w[nfreq - 1] / kTwoPi, bl = b[nfreq - 1];
  const float tail_f[5] = {1.3f, 1.7f, 2.2f, 2.8f, 4.0f};
  // The divisors are the cubes of the factors above, for example 1.3 cubed = 2.197, so the two
  // lists must be changed together.
  const float tail_b[5] = {bl / 2.197f, bl / 4.913f, bl / 10.648f, bl / 21.952f, 0.0f};
  for (int32_t i = 0; i < 5; ++i, ++npt) tf[npt] = tail_f[i] * fl, tb[npt] = tail_b[i];
  // Only a diagonal element is held at zero or above; a coupling term between two degrees of
  // freedom may rightly be negative.
  if (idof1 == idof2)
    for (int32_t i = 0; i < npt; ++i) tb[i] = std::max(tb[i], 0.0f);

  // One spline set up once and evaluated at every frequency of the transform grid.
  for (int32_t m = 0; m < nh; ++m) t.f[m] = static_cast<float>(m) * df;
  float d2first = 0.0f, d2last = 0.0f;
  SPLIN3(npt, npt, tf, tb, coefficients, d2first, d2last, 2, 0.0f, 0.0f, -1, nh, nh,
         t.f.data(), t.y.data(), t.d.data(), lpu, ierr);
  if (ierr < 0) {
    fail("FORW", 1100, lpu, ierr);
    return;
  }
  // The damping fills the real parts of the half spectrum. The imaginary parts and the last
  // complex number stay at the zeros set earlier, which makes the result a pure cosine series.
  for (int32_t m = 0; m < nh; ++m) ret[2 * m] = t.y[m];
  FOUR2(ret, &n, 1, -1, -1, lpu, ierr);
  if (ierr < 0) {
    fail("FORW", 1200, lpu, ierr);
    return;
  }
  for (int32_t k = 0; k < n; ++k) ret[k] *= scale;
  // The value at time zero is the end point of a one-sided integral. Halving it here gives it the
  // trapezoidal weight, since BACK sums the values without weights of its own.
  ret[0] *= 0.5f;
}

// Chooses how many values of RET to keep and shifts them so that they sum to zero, which makes the
// damping at zero frequency vanish when BACK transforms them. NRET is at least 1 for a positive n.
void CUTRET(float* ret, int32_t n, int32_t& nret, int32_t /*lpu*/, int32_t& ierr) {
  ierr = 0;
  float rmax = 0.0f;
  // A cosine series is symmetric about n/2, so the first half holds all the information and the
  // search stays in it.
  for (int32_t k = 0; k < n / 2; ++k) rmax = std::max(rmax, std::fabs(ret[k]));
  int32_t k0 = 0;  // 1-based; 0 when no value is above the threshold
  // Searching from the end finds the last value above half a percent of the peak. With a peak of
  // 400 everything after the last magnitude above 2 may go.
  for (int32_t k = n / 2; k >= 1; --k)
    if (std::fabs(ret[k - 1]) > rmax / 200.0f) {
      k0 = k;
      break;
    }
  if (k0 == 0) {
    // A function without any value (zero damping): one value is kept.
    nret = 1;
    ret[0] = 0.0f;
    return;
  }
  // The running sums in double precision: a long sum of single-precision values drifts.
  std::vector<double>& sums = rt().state<RunningSums>().sums;
  sums.assign(static_cast<std::size_t>(n) + 1, 0.0);
  for (int32_t k = 1; k <= n; ++k) sums[k] = sums[k - 1] + ret[k - 1];
  const auto a = [&](int32_t k) { return std::fabs(sums[k]); };
  // The cut moves on from there to the next low of the absolute running sum, so that little is
  // left to subtract. If the absolute sums are 10, 12, 9, 4, 6 and k0 is 1, k climbs to 2, falls
  // to 4 and stops because 6 is larger.
  int32_t k = k0;
  while (k < n && a(k + 1) > a(k)) ++k;
  if (k < n)
    while (k < n && a(k + 1) <= a(k)) ++k;
  // No low was found before the end, so the whole function is kept and no mean is taken off.
  if (k >= n) {
    nret = n;
    return;
  }
  nret = k;
  // The remaining sum is spread evenly over the kept values: a sum of 4 over 4 values lowers each
  // by 1.
  const float mean = static_cast<float>(sums[k] / k);
  for (int32_t i = 0; i < nret; ++i) ret[i] -= mean;
}

// Finds one element of the infinite-frequency added mass and, on the diagonal, the extra damping
// required. A100 and B100 are what BACK made of the shortened function on the grid W100. NFREQ
// must be at least 1 and no more than the length of table_a.
void INFMAS(const float* a, const float* w, int32_t nfreq, const float* a100, const float* w100,
            int32_t n100, int32_t idof1, int32_t idof2, float* ainf, const float* b100,
            float* creq, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  std::vector<float>& at = tables().table_a;
  int32_t check = 0;
  LININT(a100, at.data(), w100, w, n100, nfreq, check, lpu, ierr);
  if (ierr < 0) {
    fail("INFMAS", 100, lpu, ierr);
    return;
  }
  double sum = 0.0;
  // The transform gives the added mass without its constant part. The difference from the input at
  // each frequency is therefore an estimate of that constant, and the mean of them all is stored.
  for (int32_t k = 0; k < nfreq; ++k) sum += static_cast<double>(a[k]) - at[k];
  const int32_t e = 6 * (idof2 - 1) + (idof1 - 1);
  ainf[e] = static_cast<float>(sum / nfreq);
  creq[e] = 0.0f;
  if (idof1 != idof2) return;
  // The largest magnitude tells which sign the damping should have, and the largest value of the
  // other sign is what must be cancelled. For 50, -3, -7 the peak is 50, the opposite value -7 and
  // the required damping 7. Without a value of opposite sign it stays 0.
  int32_t big = 0;
  for (int32_t i = 1; i < n100; ++i)
    if (std::fabs(b100[i]) > std::fabs(b100[big])) big = i;
  int32_t opposite = -1;
  for (int32_t i = 0; i < n100; ++i) {
    if (!(b100[i] * b100[big] < 0.0f)) continue;
    if (opposite < 0 || std::fabs(b100[i]) > std::fabs(b100[opposite])) opposite = i;
  }
  if (opposite >= 0) creq[e] = -b100[opposite];
}

// Transforms a retardation function to damping and added mass at NOUT frequencies. AOUT lacks the
// infinite-frequency part, which CMADAM adds afterwards when it is known.
void BACK(float dt, const float* ret, int32_t nret, int32_t nout, const float* wout, float* aout,
          float* bout, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  int32_t n = kTransformLength;
  TransformTables& t = tables();
  float* x = t.transform.data();
  std::fill(t.transform.begin(), t.transform.end(), 0.0f);
  // Values beyond the transform length are dropped; a shorter function is followed by the zeros
  // just filled in.
  const int32_t kept = std::min(nret, n);
  // The literal is the square root of 8192, so it holds only for that transform length and must
  // change with kTransformLength.
  const float scale = dt * 90.50967f;  // dt sqrt(8192)
  for (int32_t i = 0; i < kept; ++i) x[i] = ret[i] * scale;
  FOUR2(x, &n, 1, +1, 0, lpu, ierr);
  if (ierr < 0) {
    fail("BACK", 100, lpu, ierr);
    return;
  }
  const float dw = kTwoPi / (static_cast<float>(n) * dt);
  // Complex number m belongs to the angular frequency m dw. Its real part is the damping, and its
  // imaginary part divided by minus the frequency is the added mass. With dt = 0.5 and n = 8192,
  // dw is about 0.00153.
  for (int32_t m = 1; m < kHalf; ++m) {
    const float wm = static_cast<float>(m) * dw;
    t.table_w[m] = wm;
    t.table_b[m] = x[2 * m];
    t.table_a[m] = -x[2 * m + 1] / wm;
  }
  t.table_w[0] = 0.0f;
  t.table_b[0] = x[0];
  // The division by frequency is impossible at zero, so the added mass there is taken from the
  // next point.
  t.table_a[0] = t.table_a[1];
  int32_t check = 0;
  LININT(t.table_a.data(), aout, t.table_w.data(), wout, kHalf, nout, check, lpu, ierr);
  if (ierr >= 0) {
    check = 0;
    LININT(t.table_b.data(), bout, t.table_w.data(), wout, kHalf, nout, check, lpu, ierr);
  }
  if (ierr < 0) fail("BACK", 200, lpu, ierr);
}

namespace {

// The time step of the retardation functions, asked until it is above 0.
bool ask_time_step(Session& s, float& dt, int32_t& ierr) {
  for (;;) {
    const FCStr descriptions[1] = {FCStr("TIME STEP FOR RETARDATION FUNCION")};
    const float ranges[2] = {0.0f, 10.0f};
    // The default is set again on each turn, so a refused answer does not become the next
    // proposal.
    float rvals[1] = {0.5f};
    int32_t ivals[1] = {0};
    char unused[8];
    std::fill(unused, unused + 8, ' ');
    const FStr tvals[1] = {FStr(unused, 8)};
    ierr = 0;
    ASK_PARAMETERS(s.ifile(), s.iresu(), s.pair, "Time step", 1, "R", descriptions, ranges,
                   rvals, ivals, tvals, ierr);
    if (ierr < 0) return false;
    ierr = 0;
    dt = rvals[0];
    // A zero time step cannot size the functions' array.
    if (dt > 0.0f) return true;
    fio::put(s.term(), " *** The time step must be greater than 0");
    if (BatchModeFlag()) fio::put(s.lpu(), " *** The time step must be greater than 0");
  }
}

// Writes one pair as a table with the frequencies converted to Hz. The unit must already be open,
// which RETARD ensures by calling this only when its open succeeded.
void write_mada_block(int32_t idof1, int32_t idof2, int32_t nfreq, const float* w,
                      const float* a, const float* b) {
  fio::Rec r;
  fio::blank(kMadaUnit);
  r.A("  IDOF1 =").I(idof1, 3).A("    IDOF2 =").I(idof2, 3).X(9).A("Freq.(Hz)");
  fio::put(kMadaUnit, r);
  fio::blank(kMadaUnit);
  r.clear().A(" Freq           Amass_").I(idof1, 1).A("_").I(idof2, 1).A("        Damp_");
  r.I(idof1, 1).A("_").I(idof2, 1);
  fio::put(kMadaUnit, r);
  for (int32_t k = 0; k < nfreq; ++k) {
    r.clear().X(1).F(w[k] / kTwoPi, 8, 5).X(6).E(a[k], 15, 7).E(b[k], 15, 7);
    fio::put(kMadaUnit, r);
  }
}

}  // namespace

// Makes the retardation function of every pair in KAMDA/RAMDA, stores them end to end in RRETF
// with their index in KRETF, and fills RAINF. NRETF is set only after all pairs have succeeded.
void RETARD(Session& s, int32_t nfreq, int32_t npair, int32_t& nretf, int32_t& ierr) {
  const int32_t level = s.level("RETARD");
  const TestPrintScope trace("RETARD", level, s.lpu());
  const int32_t lpu = s.lpu();
  float dt = 0.5f;
  if (!ask_time_step(s, dt, ierr)) return (void)fail("RETARD", 10, lpu, ierr);
  NEW_PAGE_CHECK(7);
  fio::blank(lpu, 2);
  fio::put(lpu, "     Calculation of retardation functions");
  fio::put(lpu, "     " + std::string(36, '-'));
  fio::blank(lpu);
  ECHO_REAL_PARAM("TIME DELAY", "TIMDEL", dt, 0, "(T)", lpu);
  NEW_PAGE_CHECK(npair + 2);
  s.both_blank(1);

  // The arrays of the functions, and RAINF (kept when added mass is present).
  if (!s.remove(kKretf, "RETARD", 60, ierr) || !s.remove(kRretf, "RETARD", 60, ierr)) return;
  // Room is taken for 500/dt values per pair on average: 4 pairs at dt = 0.5 give 4000. The limit
  // is applied before the conversion because a larger float would not fit an int32_t.
  const int32_t nvalues = static_cast<int32_t>(
      std::min(2.0f * static_cast<float>(npair) * 250.0f / dt, 2.0e9f));
  if (!s.define(kKretf, 4 * npair, "RETARD", 60, ierr)) return;
  if (!s.define(kRretf, nvalues, "RETARD", 60, ierr)) return;
  if (s.kstat(kAddedMassStatus) == 0 || !s.exists(kRainf)) {
    // The 72 reals are two 6 x 6 matrices: the infinite-frequency added mass, then the required
    // damping from offset 36.
    if (!s.define(kRainf, 72, "RETARD", 60, ierr)) return;
  }
  if (!s.exists(kKamda) || !s.exists(kRamda)) return (void)fail("RETARD", 1010, lpu, ierr);
  // The time step travels with the functions as the first value of RRETF, where CMADAM reads it
  // back. The functions themselves therefore start at position 2.
  s.reals(kRretf)[0] = dt;

  float w100[kCheckPoints], a100[kCheckPoints], b100[kCheckPoints];
  const float* ramda = s.reals(kRamda);
  // The check grid reaches 20 percent past the last input frequency and leaves out zero. With a
  // last frequency of 2.0 it runs from 0.024 to 2.4.
  const float wmax = 1.2f * ramda[nfreq - 1];
  for (int32_t i = 0; i < kCheckPoints; ++i)
    w100[i] = wmax * static_cast<float>(i + 1) / static_cast<float>(kCheckPoints);
  int32_t ipos = 2;

  int32_t write = 0;
  {
    int32_t status = 0;
    YESNO(s.ifile(), s.iresu(), s.pair, "Write added mass and damping to file? (mada.txt)",
          write, write, status);
    if (status < 0) return (void)fail("RETARD", 20, lpu, ierr);
  }
  bool mada = false;
  if (write == 1) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    // A file that cannot be opened only switches this output off; the calculation goes on.
    mada = fio::open(kMadaUnit, "mada.txt", spec) == fio::kOk;
  }

  // FORW's damping table lives in the work space while the functions are computed, so that a
  // long frequency table needs only room in it (the usual message when there is none).
  if (!s.define(kForwTableArray, kForwTableReals(nfreq), "RETARD", 1010, ierr)) return;
  // The destructor removes the table on each way out of the function, early error returns
  // included. Its own status variable keeps the deletion from overwriting IERR.
  struct TableRelease {
    Session& s;
    ~TableRelease() {
      int32_t status = 0;
      DMS_DELETE_ARRAY(s.iwa, kForwTableArray, 1010, status);
    }
  } release{s};
  std::vector<float>& ret = rt().state<RetardationFunction>().values;
  ret.assign(kTransformLength + 2, 0.0f);
  for (int32_t k = 1; k <= npair; ++k) {
    // Each KAMDA entry is the two degrees of freedom and the 1-based position of the pair's added
    // mass in RAMDA; the damping follows NFREQ values later.
    const int32_t* pair = s.ints(kKamda) + 3 * (k - 1);
    const int32_t idof1 = pair[0], idof2 = pair[1], off = pair[2];
    // The address is taken again for each pair, so nothing relies on the one fetched before the
    // table array was defined.
    ramda = s.reals(kRamda);
    const float* a = ramda + (off - 1);
    const float* b = a + nfreq;
    if (mada) write_mada_block(idof1, idof2, nfreq, ramda, a, b);
    FORW(nfreq, ramda, b, idof1, idof2, dt, kTransformLength, ret.data(), lpu, ierr,
         s.reals(kForwTableArray));
    if (ierr < 0) return (void)fail("RETARD", 1010, lpu, ierr);
    int32_t nret = 0;
    CUTRET(ret.data(), kTransformLength, nret, lpu, ierr);
    if (ierr < 0) return (void)fail("RETARD", 1020, lpu, ierr);
    fio::Rec r;
    r.X(5).A("Retardation function for element (").I(idof1, 1).A(",").I(idof2, 1);
    r.A(") has been calculated with ").I(nret, 5).A(" values");
    s.both(r.str());
    // BACK is given the shortened and shifted function, not the full one, so the
    // infinite-frequency mass fits what is actually stored.
    BACK(dt, ret.data(), nret, kCheckPoints, w100, a100, b100, lpu, ierr);
    if (ierr < 0) return (void)fail("RETARD", 1030, lpu, ierr);
    float* rainf = s.reals(kRainf);
    INFMAS(a, ramda, nfreq, a100, w100, kCheckPoints, idof1, idof2, rainf, b100, rainf + 36,
           lpu, ierr);
    if (ierr < 0) return (void)fail("RETARD", 1040, lpu, ierr);
    // An index entry holds the two degrees of freedom, the number of values and the 1-based start
    // in RRETF.
    int32_t* kretf = s.ints(kKretf) + 4 * (k - 1);
    kretf[0] = idof1, kretf[1] = idof2, kretf[2] = nret, kretf[3] = ipos;
    s.kstat(kAddedMassStatus) = 1;
    s.kstat(kRetardationStatus) = 1;
    // The last position to be written is ipos + nret - 1, which may equal the size. Starting at 2
    // with 10 values needs a size of 11.
    if (ipos + nret > s.size(kRretf) + 1) return (void)fail("RETARD", 800, lpu, ierr);
    std::copy(ret.begin(), ret.begin() + nret, s.reals(kRretf) + (ipos - 1));
    ipos += nret;
  }
  if (mada) fio::close(kMadaUnit);
  nretf = npair;
  ierr = 0;
  // IPOS is the next free position, so ipos - 1 values, the time step included, are in use and the
  // rest is given back.
  DMS_SHRINK(s.iwa, kRretf, ipos - 1, 1050, ierr);
  if (ierr < 0) return (void)fail("RETARD", 1050, lpu, ierr);

  const float* rainf = s.reals(kRainf);
  NEW_PAGE_CHECK(13);
  s.both_blank(2);
  both(s, "     Added mass at infinite frequency");
  both(s, "     " + std::string(32, '-'));
  s.both_blank(1);
  print_matrix(s, "     (M)         (M)         (M)         (ML)        (ML)        (ML)", rainf);
  NEW_PAGE_CHECK(11);
  s.both_blank(2);
  both(s, "     Required damping on the diagonal to prevent negative damping");
  both(s, "     " + std::string(60, '-'));
  s.both_blank(1);
  for (int32_t i = 1; i <= 6; ++i) {
    const std::string d = std::to_string(i);
    const FText<14> desc{FCStr("Element (" + d + "," + d + ")")};
    const FText<6> name{FCStr("C" + d + d)};
    // Diagonal element (i, i) of the second matrix, which starts at offset 36; for i = 2 this is
    // index 43.
    const float c = rainf[36 + 6 * (i - 1) + (i - 1)];
    const FCStr unit(std::string_view(i <= 3 ? "(FT/L)" : "(FLT)"));
    ECHO_REAL_PARAM(desc.cs(), name.cs(), c, 0, unit, lpu);
    if (!BatchModeFlag()) ECHO_REAL_PARAM(desc.cs(), name.cs(), c, 0, unit, s.term());
  }
  if (level >= 3) {
    int32_t status = 0;
    DUMP_INT_ARRAY("KRETF ", s.ints(kKretf), 4 * npair, lpu, status);
    DUMP_REAL_ARRAY("RRETF ", s.reals(kRretf), ipos - 1, lpu, status);
  }
}

// Rebuilds KAMDA and RAMDA from the stored functions, replacing the old tables. NFREQ and NPAIR
// are set on success to match the new layout.
void CMADAM(Session& s, int32_t& nfreq, int32_t& npair, int32_t nretf, int32_t& ierr) {
  const int32_t level = s.level("CMADAM");
  const TestPrintScope trace("CMADAM", level, s.lpu());
  const int32_t lpu = s.lpu();
  NEW_PAGE_CHECK(4);
  fio::blank(lpu, 2);
  fio::put(lpu, "     Calculation of added mass and damping");
  fio::put(lpu, "     " + std::string(36, '-'));
  fio::blank(lpu);
  if (!s.remove(kKamda, "CMADAM", 1010, ierr) || !s.remove(kRamda, "CMADAM", 1010, ierr)) return;
  if (!s.define(kKamda, 3 * nretf, "CMADAM", 1010, ierr)) return;
  if (!s.define(kRamda, 80 * nretf + 40, "CMADAM", 1010, ierr)) return;
  // Without a known infinite-frequency mass the added mass in the table is only the part that
  // varies with frequency.
  const bool with_inf = s.kstat(kAddedMassStatus) > 0 && s.exists(kRainf);
  if (!s.exists(kKretf) || !s.exists(kRretf)) return (void)fail("CMADAM", 1010, lpu, ierr);
  float w[kBackFrequencies], a[kBackFrequencies], b[kBackFrequencies];
  // Forty evenly spaced frequencies from 0.03 to 2.5, a step of about 0.0633.
  for (int32_t i = 0; i < kBackFrequencies; ++i)
    w[i] = 0.03f + static_cast<float>(i) * 2.47f / 39.0f;
  const float* rretf = s.reals(kRretf);
  const float dt = rretf[0];
  // RAMDA starts with the 40 shared frequencies, then has 40 added masses and 40 damping values
  // per function. For the second function the masses fill 121 to 160 and the damping 161 to 200,
  // the end of an array for two.
  int32_t ipos = 41;
  for (int32_t k = 1; k <= nretf; ++k) {
    const int32_t* f = s.ints(kKretf) + 4 * (k - 1);
    BACK(dt, rretf + (f[3] - 1), f[2], kBackFrequencies, w, a, b, lpu, ierr);
    if (ierr < 0) return (void)fail("CMADAM", 1030, lpu, ierr);
    int32_t* kamda = s.ints(kKamda) + 3 * (k - 1);
    kamda[0] = f[0], kamda[1] = f[1], kamda[2] = ipos;
    float* ramda = s.reals(kRamda);
    std::copy(w, w + kBackFrequencies, ramda);
    const float ainf = with_inf ? s.reals(kRainf)[6 * (f[1] - 1) + (f[0] - 1)] : 0.0f;
    for (int32_t i = 0; i < kBackFrequencies; ++i) {
      ramda[ipos - 1 + i] = a[i] + ainf;
      ramda[ipos - 1 + kBackFrequencies + i] = b[i];
    }
    ipos += 80;
  }
  s.kstat(kAmdaStatus) = 1;
  nfreq = kBackFrequencies;
  npair = nretf;
  if (level >= 3) {
    int32_t status = 0;
    DUMP_INT_ARRAY("KRETF ", s.ints(kKretf), 4 * nretf, lpu, status);
    DUMP_REAL_ARRAY("RRETF ", s.reals(kRretf), s.size(kRretf), lpu, status);
  }
}

// Builds the symmetric 6 x 6 mass matrix. RMASS holds the mass, then the lower triangle of the
// inertia by rows: 44, 45, 55, 46, 56, 66. The inertias are entered as given, with no shift by
// RCOG, so they must already refer to the matrix's origin.
void rigid_body_mass(const float* rcog, const float* rmass, float* mm) {
  std::fill(mm, mm + 36, 0.0f);
  const auto at = [mm](int32_t i, int32_t j) -> float& { return mm[6 * (j - 1) + (i - 1)]; };
  const auto sym = [&](int32_t i, int32_t j, float v) { at(i, j) = v, at(j, i) = v; };
  const float m = rmass[0], xg = rcog[0], yg = rcog[1], zg = rcog[2];
  at(1, 1) = at(2, 2) = at(3, 3) = m;
  // The centre of gravity's offset couples translation with rotation; with the centre at the
  // origin these six terms and their mirrors vanish.
  sym(1, 5, m * zg);
  sym(1, 6, -m * yg);
  sym(2, 4, -m * zg);
  sym(2, 6, m * xg);
  sym(3, 4, m * yg);
  sym(3, 5, -m * xg);
  at(4, 4) = rmass[1];
  at(5, 5) = rmass[3];
  at(6, 6) = rmass[6];
  // The products of inertia enter with their sign changed, as in the reader's mass matrix.
  sym(4, 5, -rmass[2]);
  sym(4, 6, -rmass[4]);
  sym(5, 6, -rmass[5]);
}

// Gauss-Jordan elimination with full pivoting, in place: A becomes its inverse and B the
// solutions. Both use the leading dimension LDA, and WORK needs 3n integers. INFO is 1 on success
// and 2 when no pivot is left, in which case A and B stay partly reduced.
void SOLVE_FULL_PIVOTING(float* a, int32_t lda, int32_t n, float* b, int32_t nrhs, int32_t& info,
                         int32_t* work) {
  int32_t* ipiv = work;
  int32_t* indxr = work + n;
  int32_t* indxc = work + 2 * n;
  const auto A = [a, lda](int32_t i, int32_t j) -> float& { return a[j * lda + i]; };
  const auto B = [b, lda](int32_t i, int32_t j) -> float& { return b[j * lda + i]; };
  std::fill(ipiv, ipiv + n, 0);
  info = 2;
  for (int32_t step = 0; step < n; ++step) {
    float big = 0.0f;
    int32_t irow = -1, icol = -1;
    // The pivot is the largest element over the rows and columns not yet used, which limits the
    // growth of rounding errors.
    for (int32_t j = 0; j < n; ++j) {
      if (ipiv[j] == 1) continue;
      for (int32_t k = 0; k < n; ++k) {
        if (ipiv[k] > 1) return;
        if (ipiv[k] == 0 && std::fabs(A(j, k)) > big) {
          big = std::fabs(A(j, k));
          irow = j;
          icol = k;
        }
      }
    }
    // Written as a negation so that a remaining block of NaNs, for which no comparison succeeds,
    // stops here as well as one of zeros.
    if (!(big > 0.0f)) return;
    ++ipiv[icol];
    // Swapping rows brings the pivot to the diagonal. The columns stay in place, and the two
    // indices are recorded for the unscrambling at the end.
    if (irow != icol) {
      for (int32_t l = 0; l < n; ++l) std::swap(A(irow, l), A(icol, l));
      for (int32_t l = 0; l < nrhs; ++l) std::swap(B(irow, l), B(icol, l));
    }
    indxr[step] = irow;
    indxc[step] = icol;
    const float pivinv = 1.0f / A(icol, icol);
    // Putting 1 in the pivot's place before scaling leaves the inverse's column there, so no
    // second matrix is needed.
    A(icol, icol) = 1.0f;
    for (int32_t l = 0; l < n; ++l) A(icol, l) *= pivinv;
    for (int32_t l = 0; l < nrhs; ++l) B(icol, l) *= pivinv;
    for (int32_t ll = 0; ll < n; ++ll) {
      if (ll == icol) continue;
      const float dum = A(ll, icol);
      A(ll, icol) = 0.0f;
      for (int32_t l = 0; l < n; ++l) A(ll, l) -= A(icol, l) * dum;
      for (int32_t l = 0; l < nrhs; ++l) B(ll, l) -= B(icol, l) * dum;
    }
  }
  // The swaps are undone on the columns in reverse order. Only the inverse needs this; B already
  // has its rows in the order of the unknowns.
  for (int32_t l = n - 1; l >= 0; --l)
    if (indxr[l] != indxc[l])
      for (int32_t k = 0; k < n; ++k) std::swap(A(k, indxr[l]), A(k, indxc[l]));
  for (int32_t k = 0; k < n; ++k)
    if (ipiv[k] != 1) return;
  info = 1;
}

// Solves the motion equations at one frequency for one direction. Forces and motions are pairs of
// real and imaginary parts for each degree of freedom. F is changed: F2 is added to it.
void CMOTV(float w, const float* am, const float* bd, const float* bd2, const float* k, float* f,
           const float* f2, int32_t iprt, int32_t lpu, float* x) {
  if (iprt >= 10) {
    fio::blank(lpu, 2);
    fio::put(lpu, std::string(100, ' ') + "ENTER CMOTV");
  }
  float a[144], rhs[12];
  int32_t work[36];
  for (int32_t i = 0; i < 6; ++i) {
    f[2 * i] += f2[2 * i];
    f[2 * i + 1] += f2[2 * i + 1];
    rhs[i] = f[2 * i];
    rhs[6 + i] = f[2 * i + 1];
  }
  // Six complex equations become twelve real ones, with the real parts in rows 1 to 6 and the
  // imaginary parts in 7 to 12. Stiffness minus w squared times mass stands in both diagonal
  // blocks, and w times damping couples them with opposite signs.
  for (int32_t j = 0; j < 6; ++j)
    for (int32_t i = 0; i < 6; ++i) {
      const float kk = k[6 * j + i] - w * w * am[6 * j + i];
      const float wb = w * (bd[6 * j + i] + bd2[6 * j + i]);
      a[12 * j + i] = kk;
      a[12 * (j + 6) + (i + 6)] = kk;
      a[12 * (j + 6) + i] = -wb;
      a[12 * j + (i + 6)] = wb;
    }
  int32_t info = 0;
  SOLVE_FULL_PIVOTING(a, 12, 12, rhs, 1, info, work);
  if (info != 1) {
    fio::blank(lpu, 4);
    fio::put(lpu, "     *** THE COEFFICIENT MATRIX IN CMOT IS SINGULAR ***");
    fio::blank(lpu);
  }
  for (int32_t d = 0; d < 6; ++d) {
    x[2 * d] = rhs[d];
    x[2 * d + 1] = rhs[6 + d];
  }
  if (iprt >= 10) {
    fio::blank(lpu, 2);
    fio::put(lpu, std::string(100, ' ') + "LEAVE CMOTV");
  }
}

// Fills RMOTRF with the motions for every frequency and direction of the excitation. It reuses the
// excitation's pointers, so RMOTRF must be laid out like RWFTRF and be at least as long as its
// last block requires.
void RAOCAL(int32_t* kbody, int32_t* kstat, const float* rcog, const float* rmass,
            const int32_t* kamda, const float* ramda, const float* rstif, const float* rwftrf,
            float* rmotrf, int32_t ldamp, const float* rldamp, int32_t level, int32_t lpu,
            int32_t& ierr) {
  const TestPrintScope trace("RAOCAL", level, lpu);
  ierr = 0;
  const auto kb = [kbody](int32_t w) -> int32_t& { return kbody[w - 1]; };
  const auto ks = [kstat](int32_t w) -> int32_t& { return kstat[w - 1]; };
  float mm[36];
  rigid_body_mass(rcog, rmass, mm);
  if (level >= 2) {
    int32_t status = 0;
    DUMP_REAL_ARRAY("COG   ", rcog, 3, lpu, status);
    DUMP_REAL_ARRAY("RMAS  ", rmass, 7, lpu, status);
    DUMP_REAL_ARRAY("STIF  ", rstif, 42, lpu, status);
    DUMP_REAL_ARRAY("RMASS ", mm, 36, lpu, status);
  }
  const int32_t ndir = kb(kWaveForceDirs), nfreq = kb(kWaveForceFreqs);
  const int32_t nfreqa = kb(kAmdaFreqs), npair = kb(kAmdaPairs);
  // The first 6 of the 42 stiffness values come before the matrix and play no part in the
  // solution.
  const float* k = rstif + 6;
  const float zero36[36] = {};
  const float zero12[12] = {};
  for (int32_t f = 1; f <= nfreq; ++f) {
    const float w = rwftrf[f - 1];
    rmotrf[f - 1] = w;
    float am[36] = {}, bd[36] = {};
    // The coefficients are interpolated to the excitation's frequency. A pair sets only its own
    // element, so a symmetric term needs a pair of its own; elements without a pair stay zero.
    for (int32_t p = 0; p < npair; ++p) {
      const int32_t i = kamda[3 * p], j = kamda[3 * p + 1], off = kamda[3 * p + 2];
      float a = 0.0f, b = 0.0f;
      int32_t check = 0;
      LININT(ramda + (off - 1), &a, ramda, &w, nfreqa, 1, check, lpu, ierr);
      if (ierr >= 0) {
        check = 0;
        LININT(ramda + (off - 1 + nfreqa), &b, ramda, &w, nfreqa, 1, check, lpu, ierr);
      }
      if (ierr < 0) return (void)fail("RAOCAL", 100, lpu, ierr);
      am[6 * (j - 1) + (i - 1)] = a;
      bd[6 * (j - 1) + (i - 1)] = b;
    }
    if (ldamp > 0)
      for (int32_t e = 0; e < 36; ++e) bd[e] += rldamp[e];
    for (int32_t e = 0; e < 36; ++e) am[e] += mm[e];
    for (int32_t q = 1; q <= ndir; ++q) {
      rmotrf[nfreq + q - 1] = rwftrf[nfreq + q - 1];
      // Cleared for each direction, since CMOTV adds into it and degrees of freedom without a
      // force block must enter as zero.
      float force[12] = {}, x[12];
      for (int32_t d = 0; d < 6; ++d) {
        const int32_t p = kb(kWaveForcePointers + d);
        if (p <= 0) continue;
        // Within a block the frequency varies slowest, then the direction, then real and imaginary
        // part. With p = 101, 3 directions, f = 2 and q = 2 the index is 100 + 6 + 2 = 108, and
        // 109 holds the imaginary part.
        const int32_t at = p - 1 + 2 * ndir * (f - 1) + 2 * (q - 1);
        force[2 * d] = rwftrf[at];
        force[2 * d + 1] = rwftrf[at + 1];
      }
      CMOTV(w, am, bd, zero36, k, force, zero12, level, lpu, x);
      for (int32_t d = 0; d < 6; ++d) {
        const int32_t p = kb(kWaveForcePointers + d);
        // All six motions are solved for, but one without a force block has no place in RMOTRF and
        // is not stored.
        if (p <= 0) continue;
        const int32_t at = p - 1 + 2 * ndir * (f - 1) + 2 * (q - 1);
        rmotrf[at] = x[2 * d];
        rmotrf[at + 1] = x[2 * d + 1];
      }
      if (level >= 5) {
        int32_t status = 0;
        DUMP_REAL("OMEGA ", w, lpu, status);
        DUMP_REAL_ARRAY("AMASS ", am, 36, lpu, status);
        DUMP_REAL_ARRAY("DAMP  ", bd, 36, lpu, status);
        DUMP_REAL_ARRAY("FORCE ", force, 12, lpu, status);
        DUMP_REAL_ARRAY("AMOT  ", x, 12, lpu, status);
      }
    }
  }
  // The motion's header and status words are copied from the excitation only after all frequencies
  // have been solved, so an interpolation error leaves them as they were.
  kb(kMotionDirs) = kb(kWaveForceDirs);
  kb(kMotionFreqs) = kb(kWaveForceFreqs);
  kb(kMotionStart) = 1;
  for (int32_t d = 0; d < 6; ++d) kb(kMotionPointers + d) = kb(kWaveForcePointers + d);
  kb(kMotionSymmetry) = kb(kWaveForceSymmetry);
  ks(kMotionStatus) = ks(kWaveForceStatus);
  for (int32_t d = 0; d < 6; ++d) ks(kMotionStatus + 1 + d) = ks(kWaveForceStatus + 1 + d);
}

}  // namespace vork::pelgir
