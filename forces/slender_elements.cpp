// The element loop of the slender elements: strips, their kinematics, wetting and force terms,
// the wetted added mass and the federation export of element groups.
#include "forces/slender_elements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "forces/external_forces.h"
#include "forces/federation_export.h"
#include "forces/strip_forces.h"
#include "forces/strip_kinematics.h"
#include "forces/result_exchange.h"
#include "core/geometry.h"
#include "core/hla_bindings.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/system_records.h"
#include "platform/process/runtime.h"

namespace vork {

float fixed_element_length(float v) {
  const float vol = v < 0.001f ? 1.0f : v;
  return std::pow(4.0f * vol / kPi, 0.333333f);
}

bool slender_tables(const int32_t* ipdms) {
  for (SystemArray a : {kKdhf, kRdhf, kElementFrameArray, kDistGroupArray})
    if (ipdms[a - 1] < 1) return false;
  return true;
}

namespace {

constexpr int32_t kKinematicsValues = 7;  // velocity 3, acceleration 3, elevation

// The node coordinates and strip results of the group being exported; they grow to the
// largest group once and are reused.
struct SlenderExport {
  std::vector<double> nodes;
  std::vector<double> results;
  int32_t nnode = 0, nresult = 0;
  void node(const float* p) {
    for (int32_t i = 0; i < 3; ++i) nodes[3 * nnode + i] = p[i];
    ++nnode;
  }
};

inline void add3(float* a, const float* b) {
  for (int32_t i = 0; i < 3; ++i) a[i] += b[i];
}
inline void add6(float* a, const float* b) {
  for (int32_t i = 0; i < 6; ++i) a[i] += b[i];
}

// The strip points of an element divided into n strips (SEGMENT_SUBDIVISION: mid, start, end
// of strip i) with the element's strip length and direction worked out once per element.
class StripDivision {
 public:
  StripDivision(const float* p1, const float* p2, int32_t n) : p1_(p1) {
    const float d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Coincident end points (or no strips) give every point at P1.
    s_ = n >= 1 ? len / static_cast<float>(n) : 0.0f;
    half_ = s_ / 2.0f;
    if (len > 0.0f)
      for (int32_t k = 0; k < 3; ++k) e_[k] = d[k] / len;
  }
  void points(int32_t i, float* pts) const {
    const float fi = static_cast<float>(i);
    const float mid = fi * s_ - half_, start = (fi - 1.0f) * s_, end = fi * s_;
    for (int32_t k = 0; k < 3; ++k) {
      pts[k] = p1_[k] + mid * e_[k];
      pts[3 + k] = p1_[k] + start * e_[k];
      pts[6 + k] = p1_[k] + end * e_[k];
    }
  }

 private:
  const float* p1_;
  float s_ = 0.0f, half_ = 0.0f, e_[3] = {0.0f, 0.0f, 0.0f};
};

// The running kinematics of an element: the values of the first strip and the increment per
// strip (velocity 3, acceleration 3, elevation).
struct RunningKinematics {
  float v[kKinematicsValues] = {};
  float d[kKinematicsValues] = {};
  void step() {
    for (int32_t i = 0; i < kKinematicsValues; ++i) v[i] += d[i];
  }
};

enum class KinematicsMode { kNone, kStripByStrip, kInterpolated };

// The body's slamming, wave and volume sums, run over an element in locals (not through the
// output pointers) and written back however the element ends.
class RunningSums {
 public:
  RunningSums(float* slam, float* wave, float* volume) : out_{slam, wave, volume} {
    for (int32_t s = 0; s < 3; ++s) std::copy(out_[s], out_[s] + 6, v_[s]);
  }
  ~RunningSums() {
    for (int32_t s = 0; s < 3; ++s) std::copy(v_[s], v_[s] + 6, out_[s]);
  }
  RunningSums(const RunningSums&) = delete;
  RunningSums& operator=(const RunningSums&) = delete;
  // slam null: no slamming (its zeros leave the sums as they are).
  void add(const float* slam, const float* wave, const float* volume) {
    for (int32_t i = 0; i < 6; ++i) {
      v_[1][i] += wave[i];
      v_[2][i] += volume[i];
    }
    if (slam)
      for (int32_t i = 0; i < 6; ++i) v_[0][i] += slam[i];
  }
  // The wave and volume forces of n strips without slamming, wave[i][l] component i of strip
  // l, in strip order.
  template <int32_t stride>
  void add_strips(const float (*wave)[stride], const float (*volume)[stride], int32_t n) {
    float w[6], v[6];
    std::copy(v_[1], v_[1] + 6, w);
    std::copy(v_[2], v_[2] + 6, v);
    for (int32_t l = 0; l < n; ++l)
      for (int32_t i = 0; i < 6; ++i) {
        w[i] += wave[i][l];
        v[i] += volume[i][l];
      }
    std::copy(w, w + 6, v_[1]);
    std::copy(v, v + 6, v_[2]);
  }

 private:
  float* out_[3];
  float v_[3][6];
};

// Sums over an element's wet strips of a weight w, of w r and of w r r^T (r the strip's drag
// point; the symmetric r r^T by its six terms xx, yy, zz, xy, xz, yz).
struct WetMoments {
  float w = 0.0f, p[3] = {}, q[6] = {};
  void add(float a, const float* r) {
    const float ar[3] = {a * r[0], a * r[1], a * r[2]};
    w += a;
    for (int32_t i = 0; i < 3; ++i) p[i] += ar[i];
    q[0] += ar[0] * r[0];
    q[1] += ar[1] * r[1];
    q[2] += ar[2] * r[2];
    q[3] += ar[0] * r[1];
    q[4] += ar[0] * r[2];
    q[5] += ar[1] * r[2];
  }
};

// The wetted added mass of an element's strips. A strip adds diag(a_x, a_y, a_z) in element
// axes at its drag point r (DHF_ADDED_MASS_BLOCK); summed over the strips the element's
// BlockMatrix66 is, with e_k the element axis k in body axes and the moments of a_k over the
// strips, sum m_k e_k e_k^T, the lower-left block sum S(p_k) e_k e_k^T and the lower-right
// block sum S(e_k) Q_k S(e_k)^T. Without a depth table a_k is AM_k ds times the strip's wet
// fraction, so one set of moments of the wet fraction serves all three axes, each scaled by
// its AM_k ds at the end; with one, each axis gathers the moments of its own a_k.
class ElementAddedMass {
 public:
  ElementAddedMass(bool shared, const float* am, float ds) : shared_(shared) {
    for (int32_t k = 0; k < 3; ++k) scale_[k] = shared ? am[k] * ds : 1.0f;
  }
  // The strip's wet fraction (below the reference surface) and added masses at point r.
  void add(float wet, const float* a, const float* r) {
    if (shared_) {
      axis_[0].add(wet, r);
      return;
    }
    for (int32_t k = 0; k < 3; ++k) axis_[k].add(a[k], r);
  }
  void into(const float* e, float* block) const {
    for (int32_t k = 0; k < 3; ++k) {
      const WetMoments& s = axis_[shared_ ? 0 : k];
      const float c = scale_[k];
      const float ek[3] = {e[k], e[3 + k], e[6 + k]};  // row k of E
      const float mk = c * s.w;
      const float pk[3] = {c * s.p[0], c * s.p[1], c * s.p[2]};
      const float q[9] = {c * s.q[0], c * s.q[3], c * s.q[4], c * s.q[3], c * s.q[1],
                          c * s.q[5], c * s.q[4], c * s.q[5], c * s.q[2]};
      float pe[3];
      CROSS_PRODUCT(pk, ek, pe);
      for (int32_t j = 0; j < 3; ++j) {
        for (int32_t i = 0; i < 3; ++i) {
          block[3 * j + i] += mk * ek[i] * ek[j];
          block[9 + 3 * j + i] += pe[i] * ek[j];
          block[18 + 3 * j + i] += pe[j] * ek[i];
        }
      }
      // W = S(e) Q column by column, then row i of W S(e)^T is e x row i of W.
      float w[9];
      for (int32_t j = 0; j < 3; ++j) CROSS_PRODUCT(ek, q + 3 * j, w + 3 * j);
      for (int32_t i = 0; i < 3; ++i) {
        const float row[3] = {w[i], w[3 + i], w[6 + i]};
        float rx[3];
        CROSS_PRODUCT(ek, row, rx);
        for (int32_t j = 0; j < 3; ++j) block[27 + 3 * j + i] += rx[j];
      }
    }
  }

 private:
  bool shared_;
  float scale_[3];
  WetMoments axis_[3];
};

// The stored strip kinematics of the body at one row, fetched strip by strip. The time domain
// requests them element by element and strip by strip, so each search starts where the last
// one ended: a pass over all strips reads the request list once, whatever its length. Values
// that are not stored are left as they were.
class StripKinematics {
 public:
  StripKinematics(const ResultBuffer& rb, int32_t ibdy, int32_t irow) {
    if (!rb.directory || !rb.components || !rb.buffer || irow < 1 || irow > rb.rows) return;
    const int32_t* pair =
        rb.directory + 2 * (static_cast<int64_t>(rb.width) * (ibdy - 1) + kStripKinematicsKind - 1);
    n_ = pair[0];
    if (n_ <= 0) return;
    codes_ = rb.components + (pair[1] - 1);
    cells_ = rb.buffer + static_cast<int64_t>(pair[1] - 1) * rb.rows + (irow - 1);
    rows_ = rb.rows;
  }
  // values: velocity (3), acceleration (3, with nval 7), elevation.
  void fetch(int32_t iel, int32_t j, int32_t nval, float* values) {
    if (n_ <= 0) return;
    if (nval == 4) {
      fetch_values<4>(iel, j, values);
    } else {
      fetch_values<7>(iel, j, values);
    }
  }

 private:
  // The table and the cursor are read into locals first: the build lets a float store alias
  // any member, so the copies would otherwise be reloaded after every value.
  template <int32_t nk>
  void fetch_values(int32_t iel, int32_t j, float* values) {
    static constexpr int32_t kAll[7] = {1, 2, 3, 4, 5, 6, 7}, kNoAcceleration[4] = {1, 2, 3, 7};
    const int32_t* ks = nk == 4 ? kNoAcceleration : kAll;
    const int32_t strip = strip_kinematics_code(iel, j, 0);
    const int32_t pos = pos_, n = n_;
    // In request order the strip's values follow each other from the cursor on.
    if (pos + nk <= n) {
      const int32_t* at = codes_ + pos;
      bool in_order = true;
      for (int32_t i = 0; i < nk; ++i) in_order &= at[i] == strip + ks[i];
      if (in_order) {
        const int64_t rows = rows_;
        const float* cell = cells_ + pos * rows;
        float got[nk];
        for (int32_t i = 0; i < nk; ++i) got[i] = cell[i * rows];
        for (int32_t i = 0; i < nk; ++i) values[ks[i] - 1] = got[i];
        pos_ = pos + nk < n ? pos + nk : 0;
        return;
      }
    }
    for (int32_t i = 0; i < nk; ++i) {
      const int32_t q = find(strip + ks[i]);
      if (q < 0) continue;
      values[ks[i] - 1] = cells_[static_cast<int64_t>(q) * rows_];
      pos_ = q + 1 < n_ ? q + 1 : 0;
    }
  }

  // Position of the first code from the cursor on (wrapping), -1 when not stored; in request
  // order that is the cursor itself.
  int32_t find(int32_t code) const {
    if (codes_[pos_] == code) return pos_;
    for (int32_t q = pos_ + 1; q < n_; ++q)
      if (codes_[q] == code) return q;
    for (int32_t q = 0; q < pos_; ++q)
      if (codes_[q] == code) return q;
    return -1;
  }

  const int32_t* codes_ = nullptr;
  const float* cells_ = nullptr;
  int32_t n_ = 0, rows_ = 0, pos_ = 0;
};

// Four strips side by side: the strips of an element that need no depth table, no current and
// no export go through their wetting, drag, inertia and volume forces four at a time, lane l of
// every value belonging to strip l. Each lane takes the same operations in the same order as one
// strip alone, so the forces are those of the strip-by-strip loop to the bit.
typedef float Lanes __attribute__((vector_size(16)));
constexpr int32_t kLaneWidth = 4;
// Strips gathered per pass: the geometry and wetting of a block first, then its forces, then
// the sums in strip order.
constexpr int32_t kBlockStrips = 32;

inline Lanes lanes_of(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline Lanes splat(float x) { return Lanes{x, x, x, x}; }
// c = a x b lane by lane, each component as CROSS_PRODUCT forms it; c apart from a and b.
inline void cross_lanes(const Lanes* a, const Lanes* b, Lanes* c) {
  for (int32_t i = 0, j = 1, k = 2; i < 3; ++i, j = (j + 1) % 3, k = (k + 1) % 3)
    c[i] = a[j] * b[k] - a[k] * b[j];
}

// A block of strips by value and lane: what the strip pass leaves for the wetting and force
// passes (points in body axes, their global heights z (mid, start, end), r the lever arm in
// global orientation, vel, acc and eta the particle kinematics and the elevation), what the
// wetting leaves for the forces (as strip_wetting gives them) and the forces for the sums.
struct StripBlock {
  alignas(16) float mid[3][kBlockStrips], start[3][kBlockStrips], end[3][kBlockStrips],
      z[3][kBlockStrips], r[3][kBlockStrips], vel[3][kBlockStrips], acc[3][kBlockStrips],
      c0[3][kBlockStrips], cw[3][kBlockStrips], cd[3][kBlockStrips], am0[3][kBlockStrips],
      amw[3][kBlockStrips], c1[3][kBlockStrips], c2[3][kBlockStrips];
  alignas(16) float eta[kBlockStrips], v0[kBlockStrips], vwet[kBlockStrips], dv[kBlockStrips],
      fwet[kBlockStrips];
  alignas(16) float fw[6][kBlockStrips], fv[6][kBlockStrips];
  // Lanes from n up to the next multiple of the lane width get zeros; what the passes make of
  // them (a strip of no height is wet by 0 / 0) is never summed.
  void pad(int32_t n) {
    for (int32_t l = n; l % kLaneWidth != 0; ++l) {
      for (float(*a)[kBlockStrips] : {mid, start, end, z, r, vel, acc})
        for (int32_t i = 0; i < 3; ++i) a[i][l] = 0.0f;
      eta[l] = 0.0f;
    }
  }
};

// What the strips of an element share: its tables, axes, strip length and switches.
struct ElementStrips {
  int32_t iel, nstrip, nparts, nval, iwdhf, ifoadd;  // nparts: strips worked out, at least 1
  bool volume;
  const float* e;
  const float* ge;
  const float* p1g;
  const float* span;
  float ds, dstmas;
  const float* re;  // the element's reals
};

class ElementLoop {
 public:
  ElementLoop(int32_t kin_switch, const int32_t* kdhf, const float* rdhf,
              const int32_t* application, int32_t icurr, float rho, float g, int32_t module,
              const int32_t* depth_dir, float* depth, const float* frames, float* fslam,
              float* fwave, float* fvol, float* added_mass, const SlenderMotion& motion,
              int32_t ibdy, int32_t irow, double time, const ResultBuffer& rb,
              float ramp, int32_t lpu, int32_t& ierr)
      : kin_switch_(kin_switch), kdhf_(kdhf), rdhf_(rdhf), app_(application), icurr_(icurr),
        rho_(rho), g_(g), module_(module), depth_dir_(depth_dir), depth_(depth),
        frames_(frames), fslam_(fslam), fwave_(fwave), fvol_(fvol), added_(added_mass),
        ibdy_(ibdy), irow_(irow), time_(time), rb_(rb), ramp_(ramp), lpu_(lpu),
        ierr_(ierr), stored_(rb, ibdy, irow), body_(body_motion(motion, ramp)), t_(body_.t),
        pos_(body_.position) {}

  // Element iel; exp non-null when its group is exported. False on a failure (traced).
  bool element(int32_t iel, SlenderExport* exp, double force_unit);

 private:
  // The body motion in single precision with the angular velocity turned global.
  static StripBodyMotion body_motion(const SlenderMotion& m, float ramp) {
    double omega[3] = {m.velloc[3], m.velloc[4], m.velloc[5]};
    ROTATE_VEC_D(omega, m.gamma);
    return StripBodyMotion(m.gamma, omega, m.state, ramp);
  }
  bool failed(int32_t status) {
    if (status >= 0) return false;
    ierr_ = -1;
    TRACE_ERROR_RETURN("FODHF ", 0, lpu_, ierr_);
    return true;
  }
  bool prepare_kinematics(const int32_t* ki, int32_t iel, int32_t nstrip, int32_t nval,
                          RunningKinematics& k, KinematicsMode& mode);
  // The strips of an element without depth table, current or export, a block at a time.
  void strips_in_blocks(const ElementStrips& el, const StripDivision& division,
                        KinematicsMode mode, RunningKinematics& kin, StripKinematics& stored,
                        ElementAddedMass& wetted, RunningSums& sums);
  void block_geometry(const ElementStrips& el, const StripDivision& division, int32_t j0,
                      int32_t n, KinematicsMode mode, RunningKinematics& kin,
                      StripKinematics& stored, float* z, StripBlock& __restrict b);
  void block_forces(const ElementStrips& el, int32_t n, StripBlock& __restrict b) const;
  static void block_wetting(const ElementStrips& el, int32_t n, StripBlock& __restrict b);
  bool fetch_point(int32_t body, int32_t point, float* values) {
    int32_t codes[kKinematicsValues];
    for (int32_t c = 0; c < kKinematicsValues; ++c) codes[c] = 10 * point + c + 1;
    int32_t status = 0;
    EXCHANGE_RESULT_VALUES(kResultFetch, values, kKinematicsValues, codes,
                           kDiffractedKinematicsKind, body, irow_, rb_.rows, rb_.directory,
                           rb_.components, rb_.width, rb_.buffer, lpu_, status);
    return !failed(status);
  }
  bool strip_kinematics(int32_t iel, int32_t j, int32_t nval, float* v) {
    int32_t status = 0;
    DHFKIN(v, v + 3, v[6], nval, rb_.buffer, rb_.directory, rb_.components, rb_.width, irow_,
           rb_.rows, ibdy_, iel, j, lpu_, status);
    return !failed(status);
  }

  int32_t kin_switch_;
  const int32_t* kdhf_;
  const float* rdhf_;
  const int32_t* app_;
  int32_t icurr_;
  float rho_, g_;
  int32_t module_;
  const int32_t* depth_dir_;
  float* depth_;
  const float* frames_;
  float *fslam_, *fwave_, *fvol_, *added_;
  int32_t ibdy_, irow_;
  double time_;
  const ResultBuffer& rb_;
  float ramp_;
  int32_t lpu_;
  int32_t& ierr_;
  StripKinematics stored_;
  const StripBodyMotion body_;
  const float* t_;    // body to global
  const float* pos_;  // body position
};

bool ElementLoop::prepare_kinematics(const int32_t* ki, int32_t iel, int32_t nstrip,
                                     int32_t nval, RunningKinematics& k, KinematicsMode& mode) {
  mode = KinematicsMode::kNone;
  if (kin_switch_ < 1 || module_ != kDynamicModule) return true;
  const int32_t ref = ki[kDhfDiffWave - 1];
  const int32_t iwdhf = ki[kDhfWaveModel - 1];
  const int32_t nparts = std::max(nstrip, 1);
  float first[kKinematicsValues] = {}, last[kKinematicsValues] = {};
  if (ref >= 1 && app_ && app_[ref - 1] >= 1) {
    const int32_t* rec = app_ + (ref - 1);
    const int32_t body = rec[kAppBodyIndex - 1];
    if (!fetch_point(body, rec[kAppPointNumbers - 1], first)) return false;
    if (nstrip > 1 && rec[kAppPoints - 1] > 1) {
      if (!fetch_point(body, rec[kAppPointNumbers], last)) return false;
    } else {
      std::copy(first, first + kKinematicsValues, last);
    }
    for (int32_t i = 0; i < kKinematicsValues; ++i) {
      k.d[i] = (last[i] - first[i]) / nparts;
      k.v[i] = first[i] - 0.5f * k.d[i];
    }
  } else if (iwdhf == 3 || iwdhf == 4) {
    if (!strip_kinematics(iel, 1, nval, first)) return false;
    if (nparts > 1) {
      if (!strip_kinematics(iel, nparts, nval, last)) return false;
    } else {
      std::copy(first, first + kKinematicsValues, last);
    }
    for (int32_t i = 0; i < kKinematicsValues; ++i) {
      k.d[i] = nparts > 1 ? (last[i] - first[i]) / (nparts - 1) : 0.0f;
      k.v[i] = first[i] - k.d[i];
    }
  } else {
    mode = KinematicsMode::kStripByStrip;
    return true;
  }
  k.v[6] *= ramp_;
  k.d[6] *= ramp_;
  mode = KinematicsMode::kInterpolated;
  return true;
}

void ElementLoop::block_geometry(const ElementStrips& el, const StripDivision& division,
                                 int32_t j0, int32_t n, KinematicsMode mode,
                                 RunningKinematics& kin, StripKinematics& stored, float* z,
                                 StripBlock& __restrict b) {
  const auto height = [&](const float* p) {
    return (t_[2] * p[0] + t_[5] * p[1] + t_[8] * p[2]) + pos_[2];
  };
  for (int32_t l = 0; l < n; ++l) {
    const int32_t j = j0 + l;
    float pts[9];
    division.points(j, pts);
    z[1] = j > 1 ? z[2] : height(pts + 3);
    z[0] = height(pts);
    z[2] = height(pts + 6);
    const float frac = (2.0f * j - 1.0f) / (2.0f * el.nstrip);
    for (int32_t i = 0; i < 3; ++i) {
      b.mid[i][l] = pts[i];
      b.r[i][l] = el.p1g[i] + frac * el.span[i];
    }
    if (mode == KinematicsMode::kStripByStrip) {
      stored.fetch(el.iel, j, el.nval, kin.v);
    } else if (mode == KinematicsMode::kInterpolated) {
      kin.step();
    }
    for (int32_t i = 0; i < 3; ++i) {
      b.start[i][l] = pts[3 + i];
      b.end[i][l] = pts[6 + i];
      b.z[i][l] = z[i];
      b.vel[i][l] = kin.v[i];
      b.acc[i][l] = kin.v[3 + i];
    }
    b.eta[l] = kin.v[6];
  }
  b.pad(n);
}

// The wetting of strip_wetting for strips of an element without depth table, lane by lane:
// every case is worked out and the strip's own taken, in the order of operations of the strip
// alone.
void ElementLoop::block_wetting(const ElementStrips& el, int32_t n, StripBlock& __restrict b) {
  typedef int32_t Mask __attribute__((vector_size(16)));
  const Lanes zero = splat(0.0f), one = splat(1.0f), half = splat(0.5f),
              full = splat(el.re[kDhfSpevol - 1] * el.ds), length = splat(el.ds),
              spevol = splat(el.re[kDhfSpevol - 1]), horizontal = splat(kHorizontalStrip);
  const float* am = el.re + (kDhfAm - 1);
  const float* cq = el.re + (kDhfC2 - 1);
  const float* cl = el.re + (kDhfC1 - 1);
  const bool surface = el.ifoadd == 1;
  const auto load3 = [](const float (*a)[kBlockStrips], int32_t l, Lanes* v) {
    for (int32_t i = 0; i < 3; ++i) v[i] = lanes_of(a[i] + l);
  };
  const auto store3 = [](const Lanes* v, int32_t l, float (*a)[kBlockStrips]) {
    for (int32_t i = 0; i < 3; ++i) std::memcpy(a[i] + l, &v[i], sizeof v[i]);
  };
  for (int32_t l = 0; l < n; l += kLaneWidth) {
    Lanes mid[3], start[3], end[3];
    load3(b.mid, l, mid);
    load3(b.start, l, start);
    load3(b.end, l, end);
    const Lanes zmid = lanes_of(b.z[0] + l), zs = lanes_of(b.z[1] + l),
                ze = lanes_of(b.z[2] + l), eta = lanes_of(b.eta + l);
    const Lanes lambda = surface ? eta : zero;
    // The strip's ends by height.
    const Mask start_low = zs <= ze;
    Lanes low[3], high[3];
    for (int32_t i = 0; i < 3; ++i) {
      low[i] = start_low ? start[i] : end[i];
      high[i] = start_low ? end[i] : start[i];
    }
    const Lanes zl = start_low ? zs : ze, zh = start_low ? ze : zs, delta = zh - zl;
    const auto at_height = [&](Lanes z, Lanes* p) {
      const Lanes t = (z - zl) / delta;
      for (int32_t i = 0; i < 3; ++i) p[i] = low[i] + (high[i] - low[i]) * t;
    };
    const Mask k1 = (zl < zero) & (zero < zh);
    const Mask across = (eta > zl) & (eta < zh);
    const Mask k4 = ((zh <= zero) & (eta <= zl)) | ((zl >= zero) & (zh <= eta));
    const Mask k3 = across & k1 & ~k4, k2 = across & ~k1 & ~k4;
    const Mask only1 = k1 & ~across & ~k4, none = ~k1 & ~across & ~k4;
    // The part below z = 0 and its centroid.
    Lanes c0[3], at[3];
    at_height(half * zl, at);
    const Mask dry_top = ~(zh <= zero), cut0 = dry_top & (zl < zero);
    const Lanes f0 = dry_top ? (cut0 ? -zl / delta : zero) : one;
    for (int32_t i = 0; i < 3; ++i) c0[i] = cut0 ? at[i] : mid[i];
    // The part below the reference surface and the drag point.
    Lanes fw = f0, cd[3] = {mid[0], mid[1], mid[2]};
    if (surface) {
      const Mask cut = (zl < lambda) & (lambda < zh);
      at_height(half * (zl + eta), at);
      fw = cut ? (eta - zl) / delta : (zh <= lambda ? one : zero);
      for (int32_t i = 0; i < 3; ++i) cd[i] = cut ? at[i] : mid[i];
    }
    // The wave zone between z = 0 and the surface.
    const Mask trough = eta < zero;
    const Lanes g1 = trough ? zl / delta : zh / delta, zc1 = trough ? half * zl : half * zh,
                w1 = trough ? zero : full;
    const Lanes g2 = trough ? (eta - zh) / delta : (eta - zl) / delta,
                zc2 = trough ? half * (zh + eta) : half * (zl + eta),
                w2 = trough ? (eta - zl) * full / delta : full * g2;
    const Lanes g3 = eta / delta, zc3 = half * eta, w3 = (eta - zl) * full / delta;
    const Lanes g4 = trough ? -one : one, w4 = trough ? zero : full;
    const Lanes g = only1 ? g1 : (k2 ? g2 : (k3 ? g3 : g4));
    const Lanes zc = only1 ? zc1 : (k2 ? zc2 : (k3 ? zc3 : zmid));
    const Lanes vzone = only1 ? w1 : (k2 ? w2 : (k3 ? w3 : w4));
    Lanes cw[3];
    at_height(zc, cw);
    const Mask sloped = delta >= horizontal;
    const Lanes g_flat = k4 ? (eta >= zero ? one : -one) : zero;
    const Lanes dv = none ? zero : (sloped ? g * full : g_flat * full);
    const Lanes vwet = none ? (zmid < zero ? full : zero)
                            : (sloped ? vzone : (zmid < eta ? full : zero));
    const Mask zone_point = ~none & sloped;
    for (int32_t i = 0; i < 3; ++i) cw[i] = zone_point ? cw[i] : mid[i];
    // The strip's volume, added masses and drag coefficients.
    Lanes am0[3], amw[3], c1[3], c2[3];
    for (int32_t i = 0; i < 3; ++i) {
      am0[i] = splat(am[i]) * length * f0;
      amw[i] = splat(am[i]) * length * fw;
      c1[i] = splat(cl[i]) * length * fw;
      c2[i] = splat(cq[i]) * length * fw;
    }
    const Lanes v0 = spevol * length * f0;
    store3(c0, l, b.c0);
    store3(cw, l, b.cw);
    store3(cd, l, b.cd);
    store3(am0, l, b.am0);
    store3(amw, l, b.amw);
    store3(c1, l, b.c1);
    store3(c2, l, b.c2);
    std::memcpy(b.v0 + l, &v0, sizeof v0);
    std::memcpy(b.vwet + l, &vwet, sizeof vwet);
    std::memcpy(b.dv + l, &dv, sizeof dv);
    std::memcpy(b.fwet + l, &fw, sizeof fw);
  }
}

// The drag and inertia of strip_drag_inertia (without current) and the volume forces of
// DHF_VOLUME_FORCE, lane by lane in their order of operations.
void ElementLoop::block_forces(const ElementStrips& el, int32_t n,
                               StripBlock& __restrict b) const {
  const bool dynamic = module_ == kDynamicModule;
  const bool inertia = dynamic && strip_model_has_inertia(el.iwdhf);
  const bool wave_zone = strip_model_has_inertia(el.iwdhf);
  const Lanes zero = splat(0.0f), ramp = splat(body_.ramp),
              uw = splat(el.iwdhf >= 1 ? body_.root_ramp : 0.0f), rho = splat(rho_),
              rho_g = splat(rho_ * g_), cross_min = splat(kCrossFlowSpeed2Min);
  Lanes om[3], vb[3], tz[3], e[9], ge[9], wb[3], wz[3];
  const float down = -g_ * el.dstmas * el.ds, no_mass = -g_ * 0.0f * el.ds;
  for (int32_t i = 0; i < 3; ++i) {
    om[i] = splat(body_.omega[i]);
    vb[i] = splat(body_.velocity[i]);
    tz[i] = splat(t_[3 * i + 2]);
    wb[i] = splat(t_[3 * i + 2] * down);
    wz[i] = splat(t_[3 * i + 2] * no_mass);
  }
  for (int32_t i = 0; i < 9; ++i) {
    e[i] = splat(el.e[i]);
    ge[i] = splat(el.ge[i]);
  }
  const auto load3 = [](const float (*a)[kBlockStrips], int32_t l, Lanes* v) {
    for (int32_t i = 0; i < 3; ++i) v[i] = lanes_of(a[i] + l);
  };
  for (int32_t l = 0; l < n; l += kLaneWidth) {
    Lanes r[3], mid[3], c0[3], cd[3], vel[3], am0[3], c1[3], c2[3];
    load3(b.r, l, r);
    load3(b.mid, l, mid);
    load3(b.c0, l, c0);
    load3(b.cd, l, cd);
    load3(b.vel, l, vel);
    load3(b.am0, l, am0);
    load3(b.c1, l, c1);
    load3(b.c2, l, c2);
    const Lanes v0 = lanes_of(b.v0 + l);
    // Particle acceleration in element axes, ramped.
    Lanes a[3] = {zero, zero, zero};
    if (dynamic) {
      Lanes acc[3];
      load3(b.acc, l, acc);
      const Lanes ag[3] = {ramp * acc[0], ramp * acc[1], ramp * acc[2]};
      for (int32_t i = 0; i < 3; ++i) a[i] = ge[i] * ag[0] + ge[i + 3] * ag[1] + ge[i + 6] * ag[2];
    }
    // Relative velocity of the strip to the water, global and in element axes.
    Lanes vs[3], vrel[3], v[3];
    cross_lanes(om, r, vs);
    for (int32_t i = 0; i < 3; ++i) vs[i] += vb[i];
    for (int32_t i = 0; i < 3; ++i) vrel[i] = vs[i] - uw * vel[i];
    for (int32_t i = 0; i < 3; ++i)
      v[i] = ge[i] * vrel[0] + ge[i + 3] * vrel[1] + ge[i + 6] * vrel[2];
    Lanes fi[3] = {zero, zero, zero};
    if (inertia) {
      Lanes vt = v0, amy = am0[1], amz = am0[2];
      if (el.ifoadd == 1) {
        Lanes amw[3];
        load3(b.amw, l, amw);
        vt = lanes_of(b.vwet + l);
        amy = amw[1];
        amz = amw[2];
      }
      fi[0] = (rho * v0 + am0[0]) * a[0];
      fi[1] = (rho * vt + amy) * a[1];
      fi[2] = (rho * vt + amz) * a[2];
    }
    // Drag: longitudinal in its own speed, transverse by the cross-flow principle.
    const Lanes cross2 = v[1] * v[1] + v[2] * v[2];
    Lanes vn;
    for (int32_t k = 0; k < kLaneWidth; ++k) vn[k] = std::sqrt(cross2[k]);
    vn = cross2 < cross_min ? zero : vn;
    Lanes absv;
    for (int32_t k = 0; k < kLaneWidth; ++k) absv[k] = std::fabs(v[0][k]);
    const Lanes fd[3] = {-absv * v[0] * c2[0] - c1[0] * v[0], -v[1] * c2[1] * vn - c1[1] * v[1],
                         -v[2] * c2[2] * vn - c1[2] * v[2]};
    Lanes fdb[3], fib[3], md[3], mi[3];
    for (int32_t i = 0; i < 3; ++i) {
      fdb[i] = e[3 * i] * fd[0] + e[3 * i + 1] * fd[1] + e[3 * i + 2] * fd[2];
      fib[i] = e[3 * i] * fi[0] + e[3 * i + 1] * fi[1] + e[3 * i + 2] * fi[2];
    }
    cross_lanes(cd, fdb, md);
    cross_lanes(c0, fib, mi);
    Lanes fw[6];
    for (int32_t i = 0; i < 3; ++i) {
      fw[i] = (zero + fdb[i]) + fib[i];
      fw[3 + i] = (zero + md[i]) + mi[i];
    }
    // The wave zone's buoyancy, where there is a wave zone.
    if (wave_zone) {
      Lanes cw[3], fb[3], mb[3], mw[3];
      load3(b.cw, l, cw);
      const Lanes dv = lanes_of(b.dv + l), up = rho_g * dv;
      for (int32_t i = 0; i < 3; ++i) fb[i] = tz[i] * up;
      cross_lanes(cw, fb, mb);
      cross_lanes(mid, wz, mw);
      const auto wet = dv != zero;
      for (int32_t i = 0; i < 3; ++i) {
        fw[i] = wet ? fw[i] + ((zero + fb[i]) + wz[i]) : fw[i];
        fw[3 + i] = wet ? fw[3 + i] + ((zero + mb[i]) + mw[i]) : fw[3 + i];
      }
    }
    for (int32_t i = 0; i < 6; ++i) std::memcpy(b.fw[i] + l, &fw[i], sizeof fw[i]);
    // Buoyancy at the centroid of the part below z = 0, weight at the mid-point.
    Lanes fv[6] = {zero, zero, zero, zero, zero, zero};
    if (el.volume) {
      Lanes fb[3], mb[3], mw[3];
      const Lanes up = rho_g * v0;
      for (int32_t i = 0; i < 3; ++i) fb[i] = tz[i] * up;
      cross_lanes(c0, fb, mb);
      cross_lanes(mid, wb, mw);
      for (int32_t i = 0; i < 3; ++i) {
        fv[i] = (zero + fb[i]) + wb[i];
        fv[3 + i] = (zero + mb[i]) + mw[i];
      }
    }
    for (int32_t i = 0; i < 6; ++i) std::memcpy(b.fv[i] + l, &fv[i], sizeof fv[i]);
  }
}

void ElementLoop::strips_in_blocks(const ElementStrips& el, const StripDivision& division,
                                   KinematicsMode mode, RunningKinematics& kin,
                                   StripKinematics& stored, ElementAddedMass& wetted,
                                   RunningSums& sums) {
  const bool dynamic = module_ == kDynamicModule;
  // The block, the running kinematics, the cursor and the added mass are locals of this loop: a
  // store to memory that could be anything would count as a store to the element's tables and
  // force them to be read again.
  StripBlock b;
  RunningKinematics k = kin;
  StripKinematics cursor = stored;
  ElementAddedMass added = wetted;
  float z[3] = {};
  for (int32_t j0 = 1; j0 <= el.nparts; j0 += kBlockStrips) {
    const int32_t n = std::min(kBlockStrips, el.nparts - j0 + 1);
    block_geometry(el, division, j0, n, mode, k, cursor, z, b);
    block_wetting(el, n, b);
    block_forces(el, n, b);
    if (dynamic) {
      for (int32_t l = 0; l < n; ++l) {
        const float cd[3] = {b.cd[0][l], b.cd[1][l], b.cd[2][l]};
        const float amw[3] = {b.amw[0][l], b.amw[1][l], b.amw[2][l]};
        added.add(b.fwet[l], amw, cd);
      }
    }
    sums.add_strips(b.fw, b.fv, n);
  }
  kin = k;
  stored = cursor;
  wetted = added;
}

bool ElementLoop::element(int32_t iel, SlenderExport* exp, double force_unit) {
  const int32_t* ki = kdhf_ + static_cast<int64_t>(kDhfIntWords) * (iel - 1);
  const float* re = rdhf_ + static_cast<int64_t>(kDhfRealWords) * (iel - 1);
  const float* e = frames_ + static_cast<int64_t>(kDistElementFrameWords) * (iel - 1);
  const int32_t nstrip = ki[kDhfStrips - 1];
  const int32_t iwdhf = ki[kDhfWaveModel - 1];
  const int32_t nval = strip_model_has_inertia(iwdhf) ? 7 : 4;
  const bool fixed = nstrip == 0;
  const bool dynamic = module_ == kDynamicModule;
  const float* p1 = re + (kElEnd1 - 1);
  const float* p2 = re + (kElEnd2 - 1);

  // The element in global orientation and its strip length.
  float p1g[3], p2g[3];
  MULT_MAT3_VEC3(t_, p1, p1g);
  MULT_MAT3_VEC3(t_, p2, p2g);
  float ds = 1.0f, half = 0.0f, u[3] = {};
  if (!fixed) {
    const float d[3] = {p2g[0] - p1g[0], p2g[1] - p1g[1], p2g[2] - p1g[2]};
    ds = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / nstrip;
  } else {
    half = 0.5f * fixed_element_length(re[kDhfSpevol - 1]);
    const float d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len > 0.0f)
      for (int32_t i = 0; i < 3; ++i) u[i] = d[i] / len;
  }
  const float span[3] = {p2g[0] - p1g[0], p2g[1] - p1g[1], p2g[2] - p1g[2]};
  float ge[9];
  element_axes_of_global(t_, e, ge);
  const float* am = re + (kDhfAm - 1);
  const float slam_am[3] = {am[0] * ds, am[1] * ds, am[2] * ds};

  RunningKinematics kin;
  ElementAddedMass wetted(ki[kDhfDepthTable - 1] <= 0, am, ds);
  KinematicsMode mode;
  if (!prepare_kinematics(ki, iel, nstrip, nval, kin, mode)) return false;

  const int32_t nparts = std::max(nstrip, 1);
  const int32_t depth_ref = ki[kDhfDepthTable - 1];
  const StripDivision division(p1, p2, nstrip);
  RunningSums sums(fslam_, fwave_, fvol_);
  float pts[9], z[3];
  // A point of the strip in global axes, and its height alone.
  const auto global = [&](const float* p, float* g) {
    MULT_MAT3_VEC3(t_, p, g);
    add3(g, pos_);
  };
  const auto height = [&](const float* p) {
    return (t_[2] * p[0] + t_[5] * p[1] + t_[8] * p[2]) + pos_[2];
  };
  // The kinematics cursor runs over the element in a local copy: a store to the member would
  // count as a store to any table of the element and force their values to be read again.
  StripKinematics stored = stored_;
  if (!fixed && depth_ref <= 0 && icurr_ < 1 && !exp) {
    const ElementStrips el{iel, nstrip, nparts, nval, iwdhf, ki[kDhfSurfLoads - 1],
                           ki[kDhfVolume - 1] == 1, e, ge, p1g, span, ds,
                           re[kDhfDstmas - 1], re};
    strips_in_blocks(el, division, mode, kin, stored, wetted, sums);
    stored_ = stored;
    if (dynamic) wetted.into(e, added_);
    return true;
  }
  for (int32_t j = 1; j <= nparts; ++j) {
    // Strip points in body axes (mid, start, end) and their global heights.
    if (!fixed) {
      division.points(j, pts);
    } else {
      for (int32_t i = 0; i < 3; ++i) {
        pts[i] = p1[i];
        pts[3 + i] = p1[i] - half * u[i];
        pts[6 + i] = p1[i] + half * u[i];
      }
    }
    // A strip starts where the one before it ended, to the bit (the same multiple of the
    // strip length), so its start height is taken over.
    z[1] = j > 1 && !fixed ? z[2] : height(pts + 3);
    z[0] = height(pts);
    z[2] = height(pts + 6);
    if (exp) {
      float node[3];
      global(pts + 3, node);
      exp->node(node);
    }
    // Lever arm of the mid-point in global orientation.
    const float* mid = pts;
    float r[3];
    const float frac = fixed ? 0.0f : (2.0f * j - 1.0f) / (2.0f * nstrip);
    for (int32_t i = 0; i < 3; ++i) r[i] = p1g[i] + frac * span[i];
    // Kinematics of the strip.
    if (mode == KinematicsMode::kStripByStrip) {
      stored.fetch(iel, j, nval, kin.v);
    } else if (mode == KinematicsMode::kInterpolated) {
      kin.step();
    }
    const float* vel = kin.v;
    const float* acc = kin.v + 3;
    const float eta = kin.v[6];
    // Wetting and coefficients; the centroids come in body axes (a fixed body element keeps
    // p1).
    float v0 = 0, v0i = 0, vwet = 0, dv = 0, fwet = 0, c0[3], cw[3], cd[3], am0[3], amw[3],
          c1[3], c2[3];
    for (int32_t i = 0; i < 3; ++i) c0[i] = cw[i] = cd[i] = p1[i];
    int32_t status = 0;
    strip_wetting(kdhf_, rdhf_, iel, depth_dir_, depth_, z, pts, false, eta, ds, v0, v0i, vwet,
                  dv, fwet, c0, cw, cd, am0, amw, c1, c2, lpu_, status);
    if (failed(status)) return false;
    const float *b0 = c0, *bw = cw, *bd = cd;
    if (dynamic) wetted.add(fwet, amw, bd);
    float fv[6] = {}, fw[6] = {}, fs[6] = {};
    if (ki[kDhfVolume - 1] == 1)
      DHF_VOLUME_FORCE(fv, t_, rho_, g_, v0, b0, mid, re[kDhfDstmas - 1], ds);
    float vrel[6];
    strip_drag_inertia(body_, fw, time_, acc, vel, iwdhf, b0, bd, ki[kDhfSurfLoads - 1], vwet,
                       rho_, v0i, am0, amw, c2, c1, icurr_, vrel, e, ge, r, module_, lpu_,
                       status);
    if (failed(status)) return false;
    if (strip_model_has_inertia(iwdhf) && dv != 0.0f) {
      float fb[6] = {};
      DHF_VOLUME_FORCE(fb, t_, rho_, g_, dv, bw, mid, 0.0f, ds);
      add6(fw, fb);
    }
    const bool slams = dynamic && depth_ref > 0;
    if (slams) {
      const int32_t* entry = depth_dir_ + (depth_ref - 1);
      float gmid[3];
      global(pts, gmid);
      DHF_SLAM_FORCE(fs, depth_ + (entry[kDiRealWord - 1] - 1), entry[kDiDepths - 1], slam_am,
                     vrel, gmid, eta, e, mid, lpu_, status);
      if (failed(status)) return false;
    }
    sums.add(slams ? fs : nullptr, fw, fv);
    if (exp) {
      // The strip's load across the element (all of it for a fixed body element).
      const float fb[3] = {fw[0] + fs[0], fw[1] + fs[1], fw[2] + fs[2]};
      float fe[3];
      MULT_MAT3_VEC3(e, fb, fe);
      if (!fixed) fe[0] = 0.0f;
      exp->results[exp->nresult++] =
          std::sqrt(fe[0] * fe[0] + fe[1] * fe[1] + fe[2] * fe[2]) * force_unit;
    }
  }
  stored_ = stored;
  if (exp) {
    float node[3];
    global(pts + 6, node);
    exp->node(node);
  }
  if (dynamic) wetted.into(e, added_);
  return true;
}

}  // namespace

void FODHF(int32_t kin_switch, const int32_t* kdhf, const float* rdhf, const int32_t* application,
           int32_t icurr, float rho, float g, int32_t module, const int32_t* body_record,
           const int32_t* groups, const int32_t* depth_dir, float* depth, const float* frames,
           float* fslam, float* fwave, float* fvol, float* added_mass, const SlenderMotion& motion,
           float* ftotal, int32_t ibdy, int32_t irow, double time, const ResultBuffer& rb,
           float ramp, int32_t group_export, int32_t export_all, int32_t lpu, int32_t& ierr) {
  std::fill(ftotal, ftotal + 6, 0.0f);
  std::fill(fslam, fslam + 6, 0.0f);
  std::fill(fwave, fwave + 6, 0.0f);
  std::fill(fvol, fvol + 6, 0.0f);
  const int32_t ngroups = body_record[kDistGroupCountOfBody - 1];
  if (ngroups <= 0) return;
  ElementLoop loop(kin_switch, kdhf, rdhf, application, icurr, rho, g, module, depth_dir, depth,
                   frames, fslam, fwave, fvol, added_mass, motion, ibdy, irow, time, rb,
                   ramp, lpu, ierr);
  SlenderExport& exp = rt().state<SlenderExport>();
  const double force_unit = federation_force_factor();
  int32_t iel = 0;
  const auto run_groups = [&]() {
    for (int32_t grp = 1; grp <= ngroups; ++grp) {
      const int32_t* entry = groups + kDistGroupWords * (grp - 1);
      const int32_t nel = entry[0];
      const bool exported = module == kDynamicModule &&
                            (export_all == 1 || (group_export == 1 && entry[1] == 1));
      if (exported) {
        int32_t strips = 0;
        for (int32_t k = 1; k <= nel; ++k)
          strips += std::max(kdhf[static_cast<int64_t>(kDhfIntWords) * (iel + k - 1)], 1);
        if (exp.results.size() < static_cast<size_t>(strips)) {
          exp.results.resize(strips);
        }
        if (exp.nodes.size() < static_cast<size_t>(3 * (strips + nel))) {
          exp.nodes.resize(3 * (strips + nel));
        }
        exp.nnode = exp.nresult = 0;
      }
      for (int32_t k = 1; k <= nel; ++k) {
        if (!loop.element(++iel, exported ? &exp : nullptr, force_unit)) return;
      }
      if (!exported) continue;
      const FederationValues items[2] = {{kHlaNodeCoordinates, exp.nodes.data(), 3 * exp.nnode},
                                         {kHlaElementResults, exp.results.data(), exp.nresult}};
      const bool sent = export_federation_object(kHlaSlenderGroup, ibdy, grp, items, 2);
      if (traced_error_exit(!sent, "FODHF ", 0, lpu, ierr)) return;
    }
  };
  run_groups();
  // The total is that of the three parts, also of the elements done before a failure.
  for (int32_t i = 0; i < 6; ++i) ftotal[i] = fwave[i] + fvol[i] + fslam[i];
}

}  // namespace vork
