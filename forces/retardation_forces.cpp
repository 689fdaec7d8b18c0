// Retardation and hydrodynamic-coupling forces: convolutions of velocity histories with kernels.
// The history is a ring; the sum over the past rows runs as at most two contiguous stretches
// (up to the end of the ring, then from its start), so the inner loop carries no index wrap.
#include "forces/retardation_forces.h"

#include "forces/state_commit.h"

#include "core/geometry.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

constexpr int32_t kDofs = 6;

// sum over m = 1 .. n of k[m - 1] col[row_m - 1], the rows running from the one after ip
// (the previous step's) onwards and wrapping from nh to 1. Requires n < nh.
float history_sum(const float* k, int32_t n, const float* col, int32_t ip, int32_t nh) {
  const int32_t q = ip == nh ? 1 : ip + 1;  // previous step's row
  const int32_t first = n < nh - q + 1 ? n : nh - q + 1;
  float s = 0.0f;
  const float* h = col + (q - 1);
  for (int32_t m = 0; m < first; ++m) s += k[m] * h[m];
  const float* k2 = k + first;
  for (int32_t m = 0; m < n - first; ++m) s += k2[m] * col[m];
  return s;
}

// The refusal of a kernel that a history cannot hold.
void refuse_kernel(int32_t ibdy, int32_t kernel, int32_t len, int32_t nh, int32_t lpu) {
  fio::Rec r;
  fio::blank(lpu);
  r.A(" *** ERROR in the retardation force of body").I(ibdy, 5);
  fio::put(lpu, r);
  r.clear().X(5).A("kernel").I(kernel, 5).A("   samples L =").I(len, 7);
  r.A("   velocity history NH =").I(nh, 7);
  fio::put(lpu, r);
  fio::put(lpu, "     the velocity history must hold at least L rows (NH >= L)");
}

// A descriptor the convolution can evaluate: components 1..6, at least one sample, a history
// of at least as many rows, a value start from 1.
bool kernel_fits(int32_t i, int32_t j, int32_t len, int32_t s, int32_t nh) {
  return i >= 1 && i <= kDofs && j >= 1 && j <= kDofs && len >= 1 && len <= nh && s >= 1;
}

// The common body of the two body retardation routines: u in the history frame, R the frame's
// matrix (turned back by its transpose).
void body_retardation(FCStr name, int32_t nker, const int32_t* desc, float* values, int32_t ip,
                      int32_t nh, float* hist, const float* u, double* result, int32_t iter,
                      int32_t isub, const double* r, double dt, int32_t ibdy, int32_t lpu,
                      int32_t& ierr) {
  for (int32_t c = 0; c < kDofs; ++c) result[c] = 0.0;
  // The history takes the step's velocities at its committing evaluation, in the first sub-step.
  const bool first = commit_at(iter).due() && isub == 1;
  if (first) {
    if (nker > 0 && (ip < 1 || ip > nh)) {
      refuse_kernel(ibdy, 0, 0, nh, lpu);
      traced_error_exit(true, name, 100, lpu, ierr);
      return;
    }
    for (int32_t k = 0; k < nker; ++k) {
      const int32_t* d = desc + kKernelDescriptorWords * k;
      if (!kernel_fits(d[0], d[1], d[2], d[3], nh)) {
        refuse_kernel(ibdy, k + 1, d[2], nh, lpu);
        traced_error_exit(true, name, 100, lpu, ierr);
        return;
      }
    }
    for (int32_t c = 0; c < kDofs; ++c) hist[static_cast<int64_t>(c) * nh + (ip - 1)] = u[c];
  }
  double acc[kDofs] = {0, 0, 0, 0, 0, 0};
  for (int32_t k = 0; k < nker; ++k) {
    const int32_t* d = desc + kKernelDescriptorWords * k;
    const int32_t i = d[0], j = d[1], len = d[2];
    float* kv = values + (d[3] - 1);  // K_0, K_1 .. K_(L-1), working slot
    const float* col = hist + static_cast<int64_t>(j - 1) * nh;
    if (first) kv[len] = history_sum(kv + 1, len - 1, col, ip, nh);
    acc[i - 1] += (static_cast<double>(kv[0]) * u[j - 1] + kv[len]) * dt;
  }
  for (int32_t c = 0; c < kDofs; ++c) result[c] = -acc[c];
  ROTATE_VEC6_T_D(result, r);
}

}  // namespace

void RETARDATION_FORCE_REF(int32_t nker, const int32_t* desc, float* values, int32_t ip,
                           int32_t nh, float* hist, const double* velloc, double* result,
                           int32_t iter, int32_t isub, const double* gamini1, double dt,
                           int32_t ibdy, int32_t lpu, int32_t& ierr) {
  double v[3] = {velloc[0], velloc[1], velloc[2]};
  ROTATE_VEC_D(v, gamini1);
  const float u[kDofs] = {static_cast<float>(v[0]),      static_cast<float>(v[1]),
                          static_cast<float>(v[2]),      static_cast<float>(velloc[3]),
                          static_cast<float>(velloc[4]), static_cast<float>(velloc[5])};
  body_retardation("RETARDATION_FORCE_REF", nker, desc, values, ip, nh, hist, u, result, iter,
                   isub, gamini1, dt, ibdy, lpu, ierr);
}

void RETARDATION_FORCE_HDG(int32_t nker, const int32_t* desc, float* values, int32_t ip,
                           int32_t nh, float* hist, const float* vhdg, double* result,
                           int32_t iter, int32_t isub, const double* gamini2, double dt,
                           int32_t ibdy, int32_t lpu, int32_t& ierr) {
  body_retardation("RETARDATION_FORCE_HDG", nker, desc, values, ip, nh, hist, vhdg, result, iter,
                   isub, gamini2, dt, ibdy, lpu, ierr);
}

void COUPLING_RETARDATION_SUM(int32_t is_a, double dt, const int32_t* rec17, float* values,
                              int32_t ip, int32_t iter, int32_t isub, int32_t nh, float* hist,
                              const float* u, float* result, int32_t ibdy, int32_t lpu,
                              int32_t& ierr) {
  float acc[kDofs] = {0, 0, 0, 0, 0, 0};
  const bool first = commit_at(iter).due() && isub == 1;
  for (int32_t m = 1; m <= kDofs; ++m) {
    for (int32_t n = 1; n <= kDofs; ++n) {
      // Body A reads the pair (n, m) as stored, body B the transposed pair.
      const int32_t* d = rec17 + (is_a ? 12 * (n - 1) + 2 * (m - 1) : 12 * (m - 1) + 2 * (n - 1));
      const int32_t len = d[0];
      if (len <= 0) continue;
      if (d[1] < 1 || len > nh || ip < 1 || ip > nh) {
        refuse_kernel(ibdy, 6 * (n - 1) + m, len, nh, lpu);
        traced_error_exit(true, "COUPLING_RETARDATION_SUM", 100, lpu, ierr);
        return;
      }
      float* kv = values + (d[1] - 1);
      float& cached = kv[is_a ? len + 1 : len];
      const float* col = hist + static_cast<int64_t>(m - 1) * nh;
      if (first) cached = history_sum(kv + 1, len - 1, col, ip, nh);
      acc[n - 1] += static_cast<float>((static_cast<double>(kv[0]) * u[m - 1] + cached) * dt);
    }
  }
  for (int32_t c = 0; c < kDofs; ++c) result[c] = -acc[c];
}

void HYDRO_COUPLING_FORCE(int32_t lbody, const int32_t* bodyrec, int32_t ibdy, int32_t nbody,
                          int32_t lhcp, int32_t ncpl, const int32_t* hcpl, float* values,
                          const int32_t* rings, float* hist_store, const double* velloc,
                          double* result, int32_t iter, int32_t isub, const double* state,
                          const double* gamini2, double dt, int32_t& applied, int32_t nresp,
                          const int32_t* method, const float* refpos, int32_t lpu,
                          int32_t& ierr) {
  for (int32_t c = 0; c < kDofs; ++c) result[c] = 0.0;
  applied = 0;
  const int32_t* rec = nullptr;
  int32_t a = 0, b = 0;
  for (int32_t k = 0; k < ncpl && rec == nullptr; ++k) {
    const int32_t* r = hcpl + static_cast<int64_t>(k) * lhcp;
    if (r[kHcBodyA - 1] == ibdy || r[kHcBodyB - 1] == ibdy) {
      rec = r;
      a = r[kHcBodyA - 1];
      b = r[kHcBodyB - 1];
    }
  }
  if (rec == nullptr) return;
  const int32_t* rec17 = rec + (kCouplingKernelTable - 1);
  bool any = false;
  for (int32_t w = 0; w < 72 && !any; w += 2) any = rec17[w] >= 1;
  if (!any) return;
  const bool is_a = a == ibdy;
  const int32_t other = is_a ? b : a;
  if (other < 1 || other > nbody) return;  // the reader admits only bodies of the system

  // The other body's velocity in its own history frame.
  const double* st = state + kStateWords * static_cast<int64_t>(other - 1);
  const double* vl = velloc + 6 * static_cast<int64_t>(other - 1);
  const bool reference = method[2 * (static_cast<int64_t>(nresp) * (other - 1) + 8 - 1) + 1] == 1;
  const double yaw = reference ? st[5] - refpos[6 * (other - 1) + 5] : 0.0;
  const double angles[3] = {st[3], st[4], yaw};
  double rd[9];
  ROT_MATRIX_FROM_ANGLES_D(angles, rd);
  double v[3] = {vl[0], vl[1], vl[2]};
  double w[3] = {vl[3], vl[4], vl[5]};
  ROTATE_VEC_D(v, rd);
  if (!reference) ROTATE_VEC_D(w, rd);
  const float u[kDofs] = {static_cast<float>(v[0]), static_cast<float>(v[1]),
                          static_cast<float>(v[2]), static_cast<float>(w[0]),
                          static_cast<float>(w[1]), static_cast<float>(w[2])};

  const int32_t hstart = rings[kRingEntryWords * (other - 1)];
  const int32_t ip = rings[kRingEntryWords * (other - 1) + 1];
  const int32_t nh =
      bodyrec[static_cast<int64_t>(lbody) * (other - 1) + kVelocityHistoryLengthWord - 1];
  float* hist = hist_store + (hstart - 1);
  if (commit_at(iter).due() && isub == 1 && ip >= 1 && ip <= nh) {
    for (int32_t c = 0; c < kDofs; ++c) hist[static_cast<int64_t>(c) * nh + (ip - 1)] = u[c];
  }
  applied = 1;
  float f[kDofs];
  COUPLING_RETARDATION_SUM(is_a ? 1 : 0, dt, rec17, values, ip, iter, isub, nh, hist, u, f, other,
                           lpu, ierr);
  if (ierr < 0) {
    applied = 0;
    return;
  }
  for (int32_t c = 0; c < kDofs; ++c) result[c] = f[c];
  ROTATE_VEC6_T_D(result, gamini2);
}

}  // namespace vork
