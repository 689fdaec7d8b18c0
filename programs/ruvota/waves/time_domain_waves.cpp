// The per-evaluation drivers of the wave loads computed in the time domain: the amplitudes are
// advanced to the evaluation time once for all points and bodies, the points of the bodies,
// the origin and the strips of the distributed elements take their elevation and kinematics,
// and each body takes its responses from the sea shifted to its present position, with the
// directions relative to its present heading kept in a buffer of its own (the shared direction
// tables are never turned).
#include "programs/ruvota/waves/time_domain_waves.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dynamics/mass_model.h"
#include "forces/dynamic_general_lines.h"
#include "forces/dynamic_mooring.h"
#include "forces/force_sums.h"
#include "forces/upward_calls.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/ruvota/waves/phase_sincos.h"
#include "qob/workspace.h"
#include "sysfil/environment_readers.h"

namespace vork {
namespace {

using cd = std::complex<double>;

// Body-relative wave directions, one buffer per body, sized at the first evaluation of a run.
struct RelativeDirections {
  std::vector<std::vector<float>> body;
  std::vector<float>& of(int32_t ibody, int32_t n) {
    if (static_cast<int32_t>(body.size()) < ibody) body.resize(ibody);
    std::vector<float>& b = body[ibody - 1];
    if (static_cast<int32_t>(b.size()) < n) b.resize(n);
    return b;
  }
};

// The tables and the row of one evaluation, shared by the point, element and body steps.
struct StepTables {
  const int32_t* ikey = nullptr;
  int32_t nb = 0, irow = 0, ldim = 0, nresp = 0, nikbdy = 0;
  const int32_t* kinds = nullptr;
  const int32_t* methods = nullptr;
  const int32_t* stored = nullptr;
  const int32_t* code_list = nullptr;
  const double* states = nullptr;
  const int32_t* body_records = nullptr;
  const int32_t* a51 = nullptr;
  const float* a52 = nullptr;
  float* el_out = nullptr;  // PointElevationValues (array 768)
  float* va_out = nullptr;  // PointKinematicsValues (array 769)
  float* bb = nullptr;
  int32_t lpu = 0;

  int32_t kind(int32_t i, int32_t j) const { return ChannelKindTable<const int32_t>(kinds, nresp).kind(i, j); }
  int32_t count(int32_t i, int32_t j) const { return StoredChannelTable<const int32_t>(stored, nresp).count(i, j); }
  int32_t first(int32_t i, int32_t j) const {
    return std::max(1, StoredChannelTable<const int32_t>(stored, nresp).first(i, j));
  }
  int32_t method(int32_t i, int32_t j) const {
    return MethodTable<const int32_t>(methods, nresp).word(1, i, j);
  }
  BodyKeyRecord<const int32_t> record(int32_t k) const {
    return BodyKeyRecord<const int32_t>(body_records, nikbdy, k);
  }
  // The body's state rounded to single precision (x, y, z, roll, pitch, yaw, rates).
  void state(int32_t k, float* s) const {
    const double* x = body_state_block(states, k);
    for (int i = 0; i < kStateWords; ++i) s[i] = static_cast<float>(x[i]);
  }
  void store(const float* v, int32_t n, const int32_t* codes, int32_t iresp, int32_t col,
             int32_t& st) const {
    EXCHANGE_RESULT_VALUES(kResultStore, const_cast<float*>(v), n, codes, iresp, col, irow, ldim,
                           stored, code_list, nresp, bb, lpu, st);
  }
};

// The evaluation of one point: (x, y, z, nchel, nchva, four flags, codes, status).
using PointEval = void (*)(const void* sea, float x, float y, float z, int32_t nchel,
                           int32_t nchva, const int32_t* flags, const int32_t* el_codes,
                           const int32_t* va_codes, float* el_out, float* va_out, int32_t lpu,
                           int32_t& st);

// Kinds 2 and 3 at every body's reference point and at the origin (column NB + 1).
bool point_channels(const StepTables& tb, PointEval eval, const void* sea, int32_t& last) {
  for (int32_t k = 1; k <= tb.nb + 1; ++k) {
    if (tb.kind(2, k) != kResultChannel) continue;
    const int32_t nchel = tb.count(2, k), nchva = tb.count(3, k);
    const int32_t* el = tb.code_list + (tb.first(2, k) - 1);
    const int32_t* va = tb.code_list + (tb.first(3, k) - 1);
    float p[12] = {};
    if (k <= tb.nb) tb.state(k, p);
    int32_t flags[4] = {0, 0, 0, 0};  // elevation per direction, total; motion per direction, total
    for (int32_t c = 0; c < nchel; ++c) (el[c] == 0 ? flags[1] : flags[0]) = 1;
    for (int32_t c = 0; c < nchva; ++c) (va[c] / 10 == 0 ? flags[3] : flags[2]) = 1;
    int32_t st = 0;
    eval(sea, p[0], p[1], p[2], nchel, nchva, flags, el, va, tb.el_out, tb.va_out, tb.lpu, st);
    if (st < 0) return false;
    last = st;
    if (flags[0] || flags[1]) tb.store(tb.el_out, nchel, el, 2, k, st);
    if (st >= 0 && (flags[2] || flags[3])) tb.store(tb.va_out, nchva, va, 3, k, st);
    if (st < 0) return false;
  }
  return true;
}

// Kind 4 at the strip points of the distributed elements, following the body's present
// position and attitude.
bool element_channels(const StepTables& tb, PointEval eval, const void* sea, int32_t& last) {
  for (int32_t k = 1; k <= tb.nb; ++k) {
    if (tb.kind(4, k) != kResultChannel) continue;
    float s[12], rot[9];
    tb.state(k, s);
    ROT_MATRIX_FROM_ANGLES(s + 3, rot);
    const auto rec = tb.record(k);
    const int32_t first = tb.first(4, k), end = first + tb.count(4, k);
    int32_t p = first;
    for (int32_t e = 0; e < rec[kDistElementCount]; ++e) {
      const int32_t* er = tb.a51 + (rec[kDistIntStart] - 1) + kDistElementIntWords * e;
      if (er[kElApplication - 1] > 0) continue;  // an element without channels
      const int32_t n = er[kElStrips - 1], model = er[kElWaveModel - 1];
      const int32_t nc = model == 2 || model == 4 ? 6 : 3;
      const float* g = tb.a52 + (rec[kDistRealStart] - 1) + kDistElementRealWords * e;
      float g1[3], g2[3];
      MULT_MAT3_VEC3(rot, g + (kElEnd1 - 1), g1);
      MULT_MAT3_VEC3(rot, g + (kElEnd2 - 1), g2);
      for (int i = 0; i < 3; ++i) {
        g1[i] += s[i];
        g2[i] += s[i];
      }
      const int32_t strips = std::max(n, 1);
      const bool every = model <= 2 || strips <= 2;
      for (int32_t st_no = 1; st_no <= strips; ++st_no) {
        if (!every && st_no != 1 && st_no != n) continue;
        if (p + nc >= end) return true;  // no stored channels left for this strip
        float q[3];
        for (int i = 0; i < 3; ++i) {
          q[i] = n == 0 ? g1[i]
                        : g1[i] + static_cast<float>(2 * st_no - 1) / static_cast<float>(2 * n) *
                                      (g2[i] - g1[i]);
        }
        const int32_t* va = tb.code_list + (p - 1);
        const int32_t* el = va + nc;
        const int32_t flags[4] = {0, 1, 0, 1};
        int32_t st = 0;
        eval(sea, q[0], q[1], q[2], 1, nc, flags, el, va, tb.el_out, tb.va_out, tb.lpu, st);
        if (st < 0) return false;
        last = st;
        tb.store(tb.el_out, 1, el, 4, k, st);
        if (st >= 0) tb.store(tb.va_out, nc, va, 4, k, st);
        if (st < 0) return false;
        p += nc + 1;
      }
    }
  }
  return true;
}

// The particle velocity and acceleration at the nodes of every dynamic line that takes waves
// (mooring and general), as the line stands, into its slot of time t (dynamic_line_wave_slot),
// once for each
// time (a row evaluated ahead and again at its own step keeps the first): the strips' point
// kinematics, every component summed over the directions, ramped as the strips' are (the
// velocity with the square root of the start-up ramp, the acceleration with it). t_ramp the
// ramp's length [T]. A node pressed into the seabed (below the sea's depth [L], as a grounded
// node rests on its contact spring, or on a slope deeper than the sea's depth) takes the water's
// motion at the bottom: the sea has none below it, and a node that lifts off must not meet its
// motion all at once.
bool line_channels(PointEval eval, const void* sea, float depth, double t, float t_ramp,
                   int32_t lpu) {
  DynamicMooring& m = dynamic_mooring();
  // Codes from 10001 give component p in channel p: u, v, w, then the accelerations.
  static constexpr int32_t kCodes[7] = {10001, 10002, 10003, 10004, 10005, 10006, 10007};
  const int32_t flags[4] = {0, 1, 0, 1};
  const float ramp = t_ramp > 0.0f ? RAMP_FACTOR(t_ramp, static_cast<float>(t), kDynamicRampCode)
                                    : 1.0f;
  const double root = std::sqrt(static_cast<double>(ramp));
  // Line `line` with its slots those of d.
  auto fill = [&](DynamicMooringLine& d, const DynamicLine& line) {
    // A time whose row was evaluated ahead keeps the kinematics it got then.
    if (dynamic_line_waves_at(d, t) != nullptr) return true;
    double* out = dynamic_line_wave_slot(d, t);
    if (out == nullptr) return true;
    for (int32_t i = 0; i < line.nodes(); ++i) {
      const double* r = line.position(i);
      float el[1] = {0.0f}, va[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
      int32_t st = 0;
      const float z = std::max(static_cast<float>(r[2]), -depth);
      eval(sea, static_cast<float>(r[0]), static_cast<float>(r[1]), z, 1, 6, flags, kCodes + 6,
           kCodes, el, va, lpu, st);
      if (st < 0) return false;
      double* w = out + 6 * static_cast<size_t>(i);
      for (int32_t j = 0; j < 3; ++j) {
        w[j] = root * va[j];
        w[3 + j] = ramp * va[3 + j];
      }
    }
    return true;
  };
  for (DynamicMooringLine& d : m.lines)
    if (!fill(d, d.line)) return false;
  for (DynamicGeneralLine& d : dynamic_general_lines().lines)
    if (!fill(d.waves, d.model)) return false;
  return true;
}

// Whether the run has dynamic lines (mooring or general) that line_channels serves.
bool any_dynamic_lines() {
  return !dynamic_mooring().lines.empty() || !dynamic_general_lines().lines.empty();
}

// The start-up ramp's length of the run [T]: its ramp steps (NTCL) of the time step.
float ramp_length(float* rwa, const int32_t* ipdms, const int32_t* calc_int) {
  const float dt = rwa[ipdms[kSimRealArray - 1] - 1 + kDt - 1];
  return static_cast<float>(calc_int[kNtcl - 1]) * dt;
}

// One response of a body: (mode, kind, channels, table, velocities, status).
struct BodyTable {
  int32_t nr = 0, ntfrq = 0;
  const int32_t* starts = nullptr;
  const float* tdir = nullptr;
  const float* tfreq = nullptr;
  const float* values = nullptr;
};
using BodyRespond = void (*)(const void* ctx, int32_t mode, int32_t iresp, int32_t k,
                             int32_t nchan, const int32_t* codes, const BodyTable& t,
                             const float* state, int32_t& st);

// The coefficient table of kind 12, 31, 17 or 28 of a body, located from its key record.
BodyTable kind_table(const BodyKeyRecord<const int32_t>& rec, int32_t nr_word, const float* a) {
  BodyTable t;
  t.nr = rec.word(nr_word);
  t.ntfrq = rec.word(nr_word + 1);
  const int32_t block = rec.word(nr_word + 2);
  t.starts = rec.at(nr_word + 3);
  t.tfreq = a + (block - 1);
  t.values = t.tfreq;
  t.tdir = a + (block + t.ntfrq - 1);
  return t;
}

// Kinds 5, 12, 31, 17 and 28 of body k, each when the run computes it in the time domain.
bool body_responses(const StepTables& tb, int32_t k, const float* state, const int32_t* a88,
                    const float* a89, const float* a32, const float* a33, const float* a38,
                    const float* a58, BodyRespond respond, const void* ctx, int32_t& last) {
  const auto rec = tb.record(k);
  int32_t st = 0;
  auto wanted = [&](int32_t kind) {
    return tb.kind(kind, k) == kResultChannel && tb.count(kind, k) > 0;
  };
  if (wanted(5) && rec[kDiffEntryCount] > 0) {
    int32_t cp = tb.first(5, k);
    const int32_t end = cp + tb.count(5, k);
    for (int32_t m = 0; m < rec[kDiffEntryCount] && cp + 7 <= end; ++m) {
      const int32_t* h =
          a88 + (rec[kDiffEntryStart] - 1) + static_cast<int64_t>(tb.ikey[kNikfde - 1]) * m;
      // Start positions by component 1..7 (the header lists them as 1, 2, 3, 7, 4, 5, 6).
      const int32_t starts[7] = {h[3], h[4], h[5], h[7], h[8], h[9], h[6]};
      BodyTable t;
      t.ntfrq = h[1];
      t.nr = h[2];
      t.starts = starts;
      t.tfreq = a89 + (h[0] + 3 - 1);
      t.tdir = t.tfreq + t.ntfrq;
      t.values = a89;  // the header's start positions are absolute in array 89
      const int32_t* codes = tb.code_list + (cp - 1);
      respond(ctx, 1, 5, k, 4, codes, t, state, st);
      if (st >= 0) respond(ctx, 1, 5, k, 3, codes + 4, t, state, st);
      if (st < 0) return false;
      last = st;
      cp += 7;
    }
  }
  struct Kind {
    int32_t iresp, mode, nr_word;
    const float* a;
  };
  using namespace response_kinds;
  const Kind list[4] = {{kFirstOrderForceKind, 1, kWaveForceDirs, a32},
                        {kFirstOrderMotionKind, 1, kMotionDirs, a33},
                        {kDriftForceKind, 2, kDriftForceDirs, a38},
                        {kDriftDampingKind, 3, kDriftDamping2Dirs, a58}};
  for (const Kind& kd : list) {
    if (!wanted(kd.iresp)) continue;
    if (kd.mode > 1 && tb.method(kd.iresp, k) != 2) continue;
    const BodyTable t = kind_table(rec, kd.nr_word, kd.a);
    respond(ctx, kd.mode, kd.iresp, k, tb.count(kd.iresp, k),
            tb.code_list + (tb.first(kd.iresp, k) - 1), t, state, st);
    if (st < 0) return false;
    last = st;
  }
  return true;
}

// ---- Wave methods 2 and 3 ------------------------------------------------------------------

struct CosineSea {
  const int32_t* ikey;
  const int32_t* rew_records;
  const float* rew_values;
  float depth;
  const float *k1, *k2;
  int32_t nwstd1, nwstd2, ndir1, ndir2;
  const float *dirs1, *dirs2;
  float *local1, *local2;
  const float* freq767;
};

void cosine_point(const void* sea, float x, float y, float z, int32_t nchel, int32_t nchva,
                  const int32_t* f, const int32_t* el, const int32_t* va, float* el_out,
                  float* va_out, int32_t lpu, int32_t& st) {
  const CosineSea& s = *static_cast<const CosineSea*>(sea);
  WTDEVA(s.depth, x, y, z, s.ikey, s.rew_records, s.rew_values, s.k1, s.k2, 0, s.nwstd1,
         s.nwstd2, s.ndir1, s.ndir2, s.dirs1, s.dirs2, s.local1, s.local2, s.freq767, nchel,
         nchva, f[0], f[1], f[2], f[3], el, va, nullptr, nullptr, el_out, va_out, lpu, st);
}

struct CosineBody {
  const CosineSea* sea;
  const StepTables* tb;
  float time;
  float *rel1, *rel2;
  const double* velocities;
  const float* regular_freqs;
  float *work_a, *work_b, *work_c;
};

void cosine_respond(const void* ctx, int32_t mode, int32_t iresp, int32_t k, int32_t nchan,
                    const int32_t* codes, const BodyTable& t, const float* state, int32_t& st) {
  const CosineBody& b = *static_cast<const CosineBody*>(ctx);
  const CosineSea& s = *b.sea;
  const StepTables& tb = *b.tb;
  WTDFRC(mode, s.ikey, iresp, k, tb.irow, tb.ldim, b.time, s.ikey[kIcusta - 1], s.nwstd1, s.nwstd2,
         s.rew_records, s.ndir1, s.ndir2, b.rel1, b.rel2, s.local1, s.local2, s.freq767, nchan,
         codes, t.nr, t.ntfrq, t.starts, t.tdir, t.tfreq, t.values, tb.nresp, tb.stored,
         tb.code_list, b.velocities + 6 * (k - 1), state, tb.record(k).data(), b.work_a,
         b.work_b, b.work_c, b.regular_freqs, tb.bb, tb.lpu, st);
}

// X' = X exp(i w t) for nd directions of nf frequencies, into both the step and local arrays.
void advance(int32_t nf, int32_t nd, const float* w, float w1, float dw, double t, const float* x,
             float* step, float* local) {
  PhaseChunk ph;
  for (int32_t i0 = 0; i0 < nf; i0 += kPhaseChunk) {
    const int32_t m = std::min(kPhaseChunk, nf - i0);
    for (int32_t q = 0; q < m; ++q) {
      const int32_t i = i0 + q;
      const double wi = w != nullptr ? w[i] : w1 + static_cast<float>(i) * dw;
      ph.x[q] = wi * t;
    }
    ph.evaluate(m);
    // The complex product without its checks for infinite parts, as in `turned`.
    for (int32_t q = 0; q < m; ++q) {
      const int32_t i = i0 + q;
      const double c = ph.c[q], sn = ph.s[q];
      for (int32_t j = 0; j < nd; ++j) {
        const int64_t p = 2 * (static_cast<int64_t>(i) * nd + j);
        const double a = x[p], b = x[p + 1];
        step[p] = local[p] = static_cast<float>(a * c - b * sn);
        step[p + 1] = local[p + 1] = static_cast<float>(a * sn + b * c);
      }
    }
  }
}

float* real_array(float* rwa, const int32_t* ipdms, int32_t n) { return rwa + (ipdms[n - 1] - 1); }

// X exp(-i ph) of m components stored as (re, im) pairs at `stride` floats from each other:
// the complex product's own operations without its checks for infinite parts, which finite
// amplitudes never need.
inline void turned(const float* f, float* o, const PhaseChunk& ph, int32_t m, int64_t stride) {
  for (int32_t q = 0; q < m; ++q) {
    const double a = f[q * stride], b = f[q * stride + 1], c = ph.c[q], sn = ph.s[q];
    o[q * stride] = static_cast<float>(a * c + b * sn);
    o[q * stride + 1] = static_cast<float>(b * c - a * sn);
  }
}

// The amplitudes `from` X(j, i) of nd directions and nf frequencies moved to the point (x, y),
// times exp(-i k_i (x cos b_j + y sin b_j)) with cos and sin from the third and second blocks
// of the direction table (nd entries each), into `to`. Whole frequencies of components are
// taken a chunk at a time in the order they are stored.
void shifted_to_position(float x, float y, int32_t nf, int32_t nd, const float* dirs,
                         const float* from, float* to, const float* k) {
  if (nf <= 0 || nd <= 0) return;
  PhaseChunk ph;
  if (nd > kPhaseChunk) {
    // More directions than a chunk holds: a direction's frequencies a chunk at a time.
    for (int32_t j = 0; j < nd; ++j) {
      const float p = x * dirs[2 * nd + j] + y * dirs[nd + j];
      for (int32_t i0 = 0; i0 < nf; i0 += kPhaseChunk) {
        const int32_t m = std::min(kPhaseChunk, nf - i0);
        for (int32_t q = 0; q < m; ++q) ph.x[q] = static_cast<double>(k[i0 + q]) * p;
        ph.evaluate(m);
        const int64_t at = 2 * (static_cast<int64_t>(i0) * nd + j);
        turned(from + at, to + at, ph, m, 2 * static_cast<int64_t>(nd));
      }
    }
    return;
  }
  float proj[kPhaseChunk];  // the position along each direction
  for (int32_t j = 0; j < nd; ++j) proj[j] = x * dirs[2 * nd + j] + y * dirs[nd + j];
  const int32_t per = kPhaseChunk / nd;  // frequencies in a chunk
  for (int32_t i0 = 0; i0 < nf; i0 += per) {
    const int32_t nfc = std::min(per, nf - i0), m = nfc * nd;
    for (int32_t f = 0; f < nfc; ++f) {
      const double ki = k[i0 + f];
      double* xf = ph.x + f * nd;
      for (int32_t j = 0; j < nd; ++j) xf[j] = ki * proj[j];
    }
    ph.evaluate(m);
    const int64_t at = 2 * static_cast<int64_t>(i0) * nd;
    turned(from + at, to + at, ph, m, 2);
  }
}

}  // namespace

int32_t drift_work_length(int32_t nwt1, int32_t nwt2, int32_t nregwa, int32_t ndir1,
                          int32_t ndir2, bool irregular) {
  const int64_t nwt = std::max(nwt1, nwt2);
  const int64_t n = irregular ? nwt * std::max(ndir1, ndir2) : std::max<int64_t>(nwt * nregwa, nregwa);
  return static_cast<int32_t>(std::clamp<int64_t>(n, 1, INT32_MAX));
}

void WTDRES(int32_t* /*iwa*/, float* rwa, float* /*cwa*/, const int32_t* ipdms,
            const int32_t* ikey, const float* constants, int32_t irow, double t, int32_t nikbdy,
            const int32_t* body_records, const int32_t* irw_records, const int32_t* rew_records,
            const float* rew_values, const int32_t* sim_int, const int32_t* calc_int,
            int32_t nresp, const int32_t* methods, const int32_t* kinds, const int32_t* stored,
            const int32_t* code_list, const double* states, const float* a32, const float* a33,
            const float* a38, const int32_t* a51, const float* a52, const float* a58,
            const float* dirs1, const float* dirs2, const float* freq767, const float* cos1,
            const float* cos2, float* local1, float* local2, float* work_a, float* work_b,
            float* work_c, float* step1, float* step2, const float* k1, const float* k2,
            const float* regular_freqs, float* block_buffer, int32_t lpu, int32_t& ierr) {
  const FCStr kName("WTDRES");
  // Counts of the selected sea: the irregular condition when one is selected, else the
  // regular waves.
  const bool irregular = ikey[kIirw - 1] >= 1;
  const bool regular = !irregular && ikey[kIrew - 1] >= 1;
  CosineSea sea{ikey, rew_records, rew_values, constants[4 - 1], k1, k2, 0, 0, 0, 0,
                dirs1, dirs2, local1, local2, freq767};
  int32_t nregwa = 0;
  if (regular) {
    const RegularWaveRecord<const int32_t> rec(rew_records +
                                               kRegularWaveRecordWords * (ikey[kIrew - 1] - 1));
    nregwa = rec[kRegularComponents];
    sea.ndir1 = rec[kRegularDirections];
    sea.nwstd1 = nregwa;
  } else if (irregular) {
    const IrregularWaveRecord<const int32_t> rec(irw_records +
                                                 kIrregularWaveRecordWords * (ikey[kIirw - 1] - 1));
    sea.ndir1 = rec[kWindSeaDirections];
    sea.ndir2 = rec[kSwellDirections];
    sea.nwstd1 = sim_int[kNwstd1 - 1];
    sea.nwstd2 = sim_int[kNwstd2 - 1];
  }
  const int32_t nb = ikey[kNbdy - 1];

  // Advance to time t, once for all points and bodies.
  if (regular) {
    const RegularWaveRecord<const int32_t> rec(rew_records +
                                               kRegularWaveRecordWords * (ikey[kIrew - 1] - 1));
    const float* periods = rew_values + (rec[kRegularBlockStart] - 1) + nregwa;
    for (int32_t i = 0; i < nregwa; ++i) {
      const float w = kTwoPi / periods[i];
      advance(1, 1, &w, 0.0f, 0.0f, t, cos1 + 2 * i, step1 + 2 * i, local1 + 2 * i);
    }
  } else if (irregular) {
    const CosineFrequencyRecord<const float> f(freq767);
    advance(sea.nwstd1, sea.ndir1, nullptr, f[kCosineWindSeaFirst], f[kCosineWindSeaStep], t, cos1,
            step1, local1);
    if (sea.nwstd2 > 0) {
      advance(sea.nwstd2, sea.ndir2, nullptr, f[kCosineSwellFirst], f[kCosineSwellStep], t, cos2,
              step2, local2);
    }
  }

  float* const elevations = real_array(rwa, ipdms, kPointElevationValuesArray);
  float* const kinematics = real_array(rwa, ipdms, kPointKinematicsValuesArray);
  StepTables tb{ikey, nb, irow, calc_int[kBlockSteps - 1], nresp, nikbdy, kinds, methods, stored,
                code_list, states, body_records, a51, a52, elevations, kinematics, block_buffer,
                lpu};
  int32_t last = 0;
  auto fail = [&] { return traced_error_exit(true, kName, 8000, lpu, ierr); };
  if (!point_channels(tb, cosine_point, &sea, last)) return (void)fail();
  if (!element_channels(tb, cosine_point, &sea, last)) return (void)fail();
  // The ramp's words are read only for a run that has dynamic lines.
  if (any_dynamic_lines() &&
      !line_channels(cosine_point, &sea, sea.depth, t, ramp_length(rwa, ipdms, calc_int), lpu))
    return (void)fail();

  const int32_t* a88 = reinterpret_cast<const int32_t*>(rwa) + (ipdms[kDiffEntryArray - 1] - 1);
  const float* a89 = real_array(rwa, ipdms, kDiffRealArray);
  const double* vel = reinterpret_cast<const double*>(rwa) + (ipdms[kVellocArray - 1] - 1);
  const int32_t nd1 = regular ? nregwa : sea.ndir1;
  const int32_t nd2 = regular ? 0 : sea.ndir2;
  const int64_t n1 = regular ? nregwa : int64_t{sea.ndir1} * sea.nwstd1;
  const int64_t n2 = std::max<int64_t>(int64_t{sea.ndir2} * sea.nwstd2, 1);
  for (int32_t k = 1; k <= nb; ++k) {
    float s[12];
    tb.state(k, s);
    const float psi = ANGLE_MOD_2PI(s[5]);
    if (!regular) {
      if (sea.nwstd1 < 1) {
        fio::blank(lpu);
        fio::Rec r;
        r.X(7).A("NWSTD1= ").I(sea.nwstd1, 5).A(" No. of frequencies of wind sea ");
        fio::put(lpu, r);
        fio::blank(lpu);
        fio::put(lpu, "must  be > 0 ");
        traced_error_exit(true, kName, 8010, lpu, ierr);
        return;
      }
      // The body's amplitudes are made from those at the origin (the step arrays), so the
      // local arrays need no restoring between bodies.
      shifted_to_position(s[0], s[1], sea.nwstd1, sea.ndir1, dirs1, step1, local1, k1);
      if (sea.nwstd2 >= 1) {
        shifted_to_position(s[0], s[1], sea.nwstd2, sea.ndir2, dirs2, step2, local2, k2);
      }
    } else {
      for (int32_t i = 0; i < nregwa; ++i) {
        const float d3[3] = {dirs1[i], dirs1[nregwa + i], dirs1[2 * nregwa + i]};
        shifted_to_position(s[0], s[1], 1, 1, d3, step1 + 2 * i, local1 + 2 * i, k1 + i);
      }
    }
    std::vector<float>& rel = rt().state<RelativeDirections>().of(k, nd1 + nd2 + 1);
    for (int32_t j = 0; j < nd1; ++j) rel[j] = ANGLE_MOD_2PI(dirs1[j] - psi);
    for (int32_t j = 0; j < nd2; ++j) rel[nd1 + j] = ANGLE_MOD_2PI(dirs2[j] - psi);
    const CosineBody ctx{&sea, &tb, static_cast<float>(t), rel.data(), rel.data() + nd1, vel,
                         regular_freqs, work_a, work_b, work_c};
    if (!body_responses(tb, k, s, a88, a89, a32, a33, a38, a58, cosine_respond, &ctx, last)) {
      fail();
      return;
    }
  }
  // The local arrays end as the amplitudes at the origin, as the points had them.
  if (nb >= 1) {
    std::memcpy(local1, step1, sizeof(float) * 2 * static_cast<size_t>(std::max<int64_t>(n1, 1)));
    std::memcpy(local2, step2, sizeof(float) * 2 * static_cast<size_t>(n2));
  }
  ierr = last;
}

// ---- Wave method 4 -------------------------------------------------------------------------

namespace {

struct PatchSea {
  float depth;
  int32_t nca;
  const float *w, *kx, *ky, *k, *dirs;
  const float* local;
};

void patch_point(const void* sea, float x, float y, float z, int32_t nchel, int32_t nchva,
                 const int32_t* f, const int32_t* el, const int32_t* va, float* el_out,
                 float* va_out, int32_t lpu, int32_t& st) {
  const PatchSea& s = *static_cast<const PatchSea*>(sea);
  WVIEVA(s.depth, x, y, z, s.nca, s.w, s.local, s.kx, s.ky, s.k, s.dirs, nchel, nchva, f[0], f[1],
         f[2], f[3], el, va, nullptr, nullptr, el_out, va_out, lpu, st);
}

struct PatchBody {
  const PatchSea* sea;
  const StepTables* tb;
  float time;
  const float* rel;
  const double* velocities;
  float *work_a, *work_b, *work_c;
};

void patch_respond(const void* ctx, int32_t mode, int32_t iresp, int32_t k, int32_t nchan,
                   const int32_t* codes, const BodyTable& t, const float* state, int32_t& st) {
  const PatchBody& b = *static_cast<const PatchBody*>(ctx);
  const StepTables& tb = *b.tb;
  WVIFRC(mode, iresp, k, tb.irow, tb.ldim, b.time, tb.ikey[kIcusta - 1], b.sea->nca, b.sea->w,
         b.rel, b.sea->local, nchan, codes, t.nr, t.ntfrq, t.starts, t.tdir, t.tfreq, t.values,
         tb.nresp, tb.stored, tb.code_list, b.velocities + 6 * (k - 1), state,
         tb.record(k).data(), b.work_a, b.work_b, b.work_c, tb.bb, tb.lpu, st);
}

// rel(m) = ANGLE_MOD_2PI(dir(m) - psi) for n directions: a difference in (-2 pi, 2 pi) is
// reduced here as ANGLE_MOD_2PI reduces it (kept, or a whole turn added to a negative one, the
// remainder of the division being the difference itself), four at a time; the others are
// handed to it.
void relative_directions(const float* dir, float psi, int32_t n, float* rel) {
  int32_t m = 0;
#if defined(__SSE2__)
  const __m128 p = _mm_set1_ps(psi), turn = _mm_set1_ps(kTwoPi), zero = _mm_setzero_ps();
  const __m128 below = _mm_set1_ps(-kTwoPi);
  for (; m + 4 <= n; m += 4) {
    const __m128 x = _mm_sub_ps(_mm_loadu_ps(dir + m), p);
    const __m128 kept = _mm_and_ps(_mm_cmpge_ps(x, zero), _mm_cmplt_ps(x, turn));
    const __m128 turned = _mm_and_ps(_mm_cmpgt_ps(x, below), _mm_cmplt_ps(x, zero));
    _mm_storeu_ps(rel + m, _mm_or_ps(_mm_and_ps(kept, x),
                                     _mm_and_ps(turned, _mm_add_ps(x, turn))));
    if (_mm_movemask_ps(_mm_or_ps(kept, turned)) != 0xf) {
      for (int32_t q = m; q < m + 4; ++q) rel[q] = ANGLE_MOD_2PI(dir[q] - psi);
    }
  }
#endif
  for (; m < n; ++m) rel[m] = ANGLE_MOD_2PI(dir[m] - psi);
}

}  // namespace

void WTDVIS(int32_t* /*iwa*/, float* rwa, float* /*cwa*/, double* dwa, const int32_t* ipdms,
            const int32_t* ikey, const float* constants, int32_t irow, double t, int32_t nikbdy,
            int32_t /*nik21*/, const int32_t* body_records, const int32_t* /*a21*/,
            const int32_t* sim_int, const int32_t* calc_int, int32_t nresp,
            const int32_t* methods, const int32_t* kinds, const int32_t* stored,
            const int32_t* code_list, const double* states, const float* a32, const float* a33,
            const float* a38, const int32_t* a51, const float* a52, const float* /*a87*/,
            const float* a58, const float* /*a59*/, const float* kx, const float* ky,
            const float* dirs, const float* amp0, float* local, float* step, float* rel,
            const float* w, float* work_a, float* work_b, float* work_c, float* block_buffer,
            int32_t lpu, int32_t& ierr) {
  const FCStr kName("WTDVIS");
  const int32_t nca = sim_int[kNca - 1];
  if (nca < 1) {
    fio::blank(lpu);
    fio::Rec r;
    r.X(7).A("NCA = ").I(nca, 5).A(" No. of frequencies of waves ");
    fio::put(lpu, r);
    fio::blank(lpu);
    fio::put(lpu, "must  be > 0 ");
    traced_error_exit(true, kName, 8100, lpu, ierr);
    return;
  }
  advance(nca, 1, w, 0.0f, 0.0f, t, amp0, step, local);
  const float* wave_numbers = real_array(rwa, ipdms, kPatchWaveNumbersArray);
  const PatchSea sea{constants[4 - 1], nca, w, kx, ky, wave_numbers, dirs, local};
  float* const elevations = real_array(rwa, ipdms, kPointElevationValuesArray);
  float* const kinematics = real_array(rwa, ipdms, kPointKinematicsValuesArray);
  StepTables tb{ikey, ikey[kNbdy - 1], irow, calc_int[kBlockSteps - 1], nresp, nikbdy, kinds,
                methods, stored, code_list, states, body_records, a51, a52, elevations, kinematics,
                block_buffer, lpu};
  int32_t last = 0;
  if (!point_channels(tb, patch_point, &sea, last) ||
      !element_channels(tb, patch_point, &sea, last) ||
      (any_dynamic_lines() &&
       !line_channels(patch_point, &sea, sea.depth, t, ramp_length(rwa, ipdms, calc_int), lpu))) {
    traced_error_exit(true, kName, 8000, lpu, ierr);
    return;
  }
  const int32_t* a88 = reinterpret_cast<const int32_t*>(rwa) + (ipdms[kDiffEntryArray - 1] - 1);
  const float* a89 = real_array(rwa, ipdms, kDiffRealArray);
  const double* vel = dwa + (ipdms[kVellocArray - 1] - 1);
  for (int32_t k = 1; k <= tb.nb; ++k) {
    float s[12];
    tb.state(k, s);
    const float psi = ANGLE_MOD_2PI(s[5]);
    PhaseChunk ph;
    for (int32_t m0 = 0; m0 < nca; m0 += kPhaseChunk) {
      const int32_t n = std::min(kPhaseChunk, nca - m0);
      for (int32_t q = 0; q < n; ++q)
        ph.x[q] = -(static_cast<double>(s[0]) * kx[m0 + q] +
                    static_cast<double>(s[1]) * ky[m0 + q]);
      ph.evaluate(n);
      // The complex product without its checks for infinite parts, as in `turned`.
      for (int32_t q = 0; q < n; ++q) {
        const int32_t m = m0 + q;
        const double a = step[2 * m], b = step[2 * m + 1], c = ph.c[q], sn = ph.s[q];
        local[2 * m] = static_cast<float>(a * c - b * sn);
        local[2 * m + 1] = static_cast<float>(a * sn + b * c);
      }
      relative_directions(dirs + m0, psi, n, rel + m0);
    }
    const PatchBody ctx{&sea, &tb, static_cast<float>(t), rel, vel, work_a, work_b, work_c};
    if (!body_responses(tb, k, s, a88, a89, a32, a33, a38, a58, patch_respond, &ctx, last)) {
      traced_error_exit(true, kName, 8000, lpu, ierr);
      return;
    }
  }
  // Each body's amplitudes are made from those at the origin (the step array), so the local
  // array is restored once, after the last body, to the amplitudes at the origin.
  std::memcpy(local, step, sizeof(float) * 2 * static_cast<size_t>(nca));
  ierr = last;
}

}  // namespace vork
