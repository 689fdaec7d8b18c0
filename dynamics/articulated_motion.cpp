// Articulated structures: see articulated_motion.h.
#include "dynamics/articulated_motion.h"

#include <cmath>

#include "dynamics/body_state.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "core/geometry.h"

namespace vork {

namespace {

constexpr int32_t kIdLength = 8;

// The body namespace, where members and masters are found by their names.
constexpr int32_t kBodyNamespace = 1;

// The identifier of index `id` in namespace `ns` as 8 characters; false when it has none.
bool identifier_text(int32_t id, int32_t ns, char* text) {
  int32_t ierr = 0;
  NS_GET_ID(id, FStr(text, kIdLength), ns, ierr);
  return ierr >= 0;
}

// Body number of identifier `id` of namespace `ns`, 0 when it names no body.
int32_t body_of(int32_t id, int32_t ns) {
  char text[kIdLength];
  if (!identifier_text(id, ns, text)) return 0;
  const int32_t b = NS_FIND_ID(FCStr(text, kIdLength), kBodyNamespace);
  return b > 0 ? b : 0;
}

void matvec3(const double* m, const double* v, double* out, bool transpose) {
  for (int i = 0; i < 3; ++i) {
    double s = 0.0;
    for (int k = 0; k < 3; ++k) s += (transpose ? m[k + 3 * i] : m[i + 3 * k]) * v[k];
    out[i] = s;
  }
}

void joint_dof_error(int32_t j, int32_t dof, int32_t lpu) {
  fio::Rec r;
  r.X(1)
      .A("*** ERROR, ARTICULATED MEMBER ")
      .I(j, 4)
      .A(" HAS JOINT DOF ")
      .I(dof, 6)
      .A(", NOT 1 TO 6");
  fio::put(lpu, r);
}

void record_error(int32_t j, int32_t start, int32_t lpu) {
  fio::Rec r;
  r.X(1)
      .A("*** ERROR, RECORD OF ARTICULATED MEMBER ")
      .I(j, 4)
      .A(" AT WORD ")
      .I(start, 8)
      .A(" LIES OUTSIDE ITS ARRAY");
  fio::put(lpu, r);
}

// Places member j (mode 1). Returns the failing label, 0 on success.
int32_t place_member(int32_t j, double time, const MemberTable<const int32_t>& t,
                     const float* records, int32_t real_words, double* state, double* gamma,
                     double* velloc, int32_t lpu) {
  const int32_t dof = t(j, kMemberMode);
  if (dof < kSlideX || dof > kHingeZ) {
    joint_dof_error(j, dof, lpu);
    return 300;
  }
  // Joint coordinate from the motion-control keyword and the sequences.
  char keyword[kIdLength];
  if (!identifier_text(t(j, kMemberControl), kMemberNamespace, keyword)) return 300;
  const bool run = keyword[0] == kRunSequencesPrefix[0] && keyword[1] == kRunSequencesPrefix[1] &&
                   keyword[2] == kRunSequencesPrefix[2];
  const int32_t nseq = run ? t(j, kMemberControlData) : 0;
  const int32_t start = t(j, kMemberRealStart);
  const int64_t last = int64_t{start} + kMemberFixedReals - 1 + int64_t{kSequenceReals} * nseq;
  if (start < 1 || nseq < 0 || last > real_words) {
    record_error(j, start, lpu);
    return 300;
  }
  const float* rec = records + (start - 1);
  float p = 0.0f, v = 0.0f;
  articulated_joint_motion(rec + kMemberSequences - 1, nseq, run, rec[kMemberPosini - 1],
                           static_cast<float>(time), p, v);

  double a[3], joint_angles[3] = {0, 0, 0}, joint_vel[3] = {0, 0, 0}, joint_omega[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) a[i] = rec[kMemberMasterPoint - 1 + i];
  if (dof <= 3) {
    a[dof - 1] += p;
    joint_vel[dof - 1] = v;
  } else {
    joint_angles[dof - 4] = p;
    joint_omega[dof - 4] = v;
  }
  double rj[9];
  ROT_MATRIX_FROM_ANGLES_D(joint_angles, rj);
  double local[3], r[3];
  for (int i = 0; i < 3; ++i) local[i] = -static_cast<double>(rec[kMemberLocalPoint - 1 + i]);
  matvec3(rj, local, r, false);
  for (int i = 0; i < 3; ++i) r[i] += a[i];

  const int32_t m = body_of(t(j, kMemberMaster), kMasterNamespace);
  if (m == 0) return 100;
  const int32_t s = body_of(t(j, kMemberName), kMemberNamespace);
  if (s == 0) return 200;
  double* sm = state + kStateWords * (m - 1);
  double* ss = state + kStateWords * (s - 1);
  double rm[9];
  ROT_MATRIX_FROM_ANGLES_D(sm + kStateAngles - 1, rm);
  double w[3], rg[3];
  matvec3(rm, velloc + kVelocityWords * (m - 1) + 3, w, false);
  matvec3(rm, r, rg, false);

  double rs[9];
  mat3_product(rm, rj, rs, false);
  for (int i = 0; i < 3; ++i) ss[i] = sm[i] + rg[i];
  // The angles of Rs; at pitch +-90 degrees the member's previous roll is kept.
  EULER_FROM_ROT_MATRIX(rs, ss + kStateAngles - 1);
  double* gs = gamma + kMatrixWords * (s - 1);
  ROT_MATRIX_FROM_ANGLES_D(ss + kStateAngles - 1, gs);
  // Velocity of the member origin: master velocity, turning of the master, and the joint's own
  // motion, whose turning carries the member origin round the joint when the attachment point
  // lies off the joint axis (master axes: joint velocity + joint angular velocity x Rj(-l)).
  const float wf[3] = {float(w[0]), float(w[1]), float(w[2])};
  const float rgf[3] = {float(rg[0]), float(rg[1]), float(rg[2])};
  float wxr[3];
  CROSS_PRODUCT(wf, rgf, wxr);
  double arm[3];
  matvec3(rj, local, arm, false);
  const float omf[3] = {float(joint_omega[0]), float(joint_omega[1]), float(joint_omega[2])};
  const float armf[3] = {float(arm[0]), float(arm[1]), float(arm[2])};
  float turn[3];
  CROSS_PRODUCT(omf, armf, turn);
  double rel[3], jv[3];
  for (int i = 0; i < 3; ++i) rel[i] = joint_vel[i] + turn[i];
  matvec3(rm, rel, jv, false);
  for (int i = 0; i < 3; ++i)
    ss[kStateVelocity - 1 + i] = sm[kStateVelocity - 1 + i] + wxr[i] + jv[i];
  // Body-axis velocities of the member, as of every body: its origin's velocity in its own axes
  // and the master's angular velocity plus the joint's, turned into member axes. Force routines
  // and members hanging on this one read them as such.
  double* vs = velloc + kVelocityWords * (s - 1);
  const double* vm = velloc + kVelocityWords * (m - 1);
  double omega[3];
  for (int i = 0; i < 3; ++i) omega[i] = vm[3 + i] + joint_omega[i];
  matvec3(gs, ss + kStateVelocity - 1, vs, true);
  matvec3(rj, omega, vs + 3, true);
  return 0;
}

}  // namespace

void articulated_joint_motion(const float* sequences, int32_t n, bool run, float posi, float t,
                              float& p, float& v) {
  p = posi;
  v = 0.0f;
  if (!run) return;
  for (int32_t k = 0; k < n; ++k) {
    const float* q = sequences + static_cast<int64_t>(kSequenceReals) * k;
    const float t0 = q[kSeqStart], tstop = q[kSeqStop], vel = q[kSeqVelocity];
    const float t1 = q[kSeqRampUpEnd], t2 = q[kSeqRampDownStart], tr = q[kSeqRampTime];
    if (t < t0) continue;
    if (t < t1) {
      const float x = t - t0;
      p += (vel / 2.0f) * (x - (tr / kPi) * std::sin(kPi * x / tr));
      v += (vel / 2.0f) * (1.0f - std::cos(kPi * x / tr));
    } else if (t < t2) {
      p += vel * ((t - t1) + tr / 2.0f);
      v += vel;
    } else if (t < tstop) {
      const float y = t - t2;
      p += vel * ((y + (tr / kPi) * std::sin(kPi * y / tr)) / 2.0f + (t2 + tr / 2.0f - t1));
      v += vel - (vel / 2.0f) * (1.0f - std::cos(kPi * y / tr));
    } else {
      p += vel * (t2 - t0);
    }
  }
}

void TRANSFER_MEMBER_ELEMENT(double* emat_m, double* evec_m, int32_t ndof_m, const double* emat_s,
                             const double* evec_s, int32_t ndof_s, const double* r66,
                             const double* l66, int32_t& ierr) {
  ierr = 0;
  if (ndof_m < 6 || ndof_s < 6) {
    ierr = -1;
    return;
  }
  // T = R66^T L66, then K T and the congruence T^T K T.
  double t[36], kt[36];
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      double s = 0.0;
      for (int k = 0; k < 6; ++k) s += r66[k + 6 * i] * l66[k + 6 * j];
      t[i + 6 * j] = s;
    }
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      double s = 0.0;
      for (int k = 0; k < 6; ++k) s += emat_s[i + static_cast<int64_t>(ndof_s) * k] * t[k + 6 * j];
      kt[i + 6 * j] = s;
    }
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      double s = 0.0;
      for (int k = 0; k < 6; ++k) s += t[k + 6 * i] * kt[k + 6 * j];
      emat_m[i + static_cast<int64_t>(ndof_m) * j] += s;
    }
  for (int i = 0; i < 6; ++i) {
    double s = 0.0;
    for (int k = 0; k < 6; ++k) s += t[k + 6 * i] * evec_s[k];
    evec_m[i] += s;
  }
}

void ARTSTR(int32_t mode, double time, const int32_t* members, const float* records, int32_t nart,
            int32_t real_words, double* state, double* gamma, double* velloc, double* emat,
            double* evec, const int32_t* meltab, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (nart <= 0) return;
  const MemberTable<const int32_t> t(members, nart);
  if (mode == kPlaceMembers) {
    for (int32_t j = 1; j <= nart; ++j) {
      const int32_t label =
          place_member(j, time, t, records, real_words, state, gamma, velloc, lpu);
      if (traced_error_exit(label != 0, "ARTSTR", label, lpu, ierr)) return;
    }
    return;
  }
  if (traced_error_exit(mode != kTransferElements, "ARTSTR", 500, lpu, ierr)) return;

  int32_t m = 0;
  double rm[9] = {};
  for (int32_t j = 1; j <= nart; ++j) {
    const int32_t named = body_of(t(j, kMemberMaster), kMasterNamespace);
    if (traced_error_exit(named == 0, "ARTSTR", 400, lpu, ierr)) return;
    bool named_is_member = false;
    for (int32_t k = 1; k <= nart && !named_is_member; ++k)
      named_is_member = body_of(t(k, kMemberName), kMemberNamespace) == named;
    // A chain hangs on the root master found for the previous member.
    if (!named_is_member) {
      m = named;
      ROT_MATRIX_FROM_ANGLES_D(state + kStateWords * (m - 1) + kStateAngles - 1, rm);
    }
    if (traced_error_exit(m == 0, "ARTSTR", 400, lpu, ierr)) return;
    const int32_t s = body_of(t(j, kMemberName), kMemberNamespace);
    if (traced_error_exit(s == 0, "ARTSTR", 400, lpu, ierr)) return;

    const double* ss = state + kStateWords * (s - 1);
    const double* sm = state + kStateWords * (m - 1);
    double rs[9], q[9], d[3], dm[3];
    ROT_MATRIX_FROM_ANGLES_D(ss + kStateAngles - 1, rs);
    for (int i = 0; i < 3; ++i) d[i] = ss[i] - sm[i];
    matvec3(rm, d, dm, true);
    mat3_product(rm, rs, q, true);
    double r66[36] = {}, l66[36] = {};
    for (int jj = 0; jj < 3; ++jj)
      for (int i = 0; i < 3; ++i) {
        r66[i + 6 * jj] = q[i + 3 * jj];
        r66[i + 3 + 6 * (jj + 3)] = q[i + 3 * jj];
      }
    for (int i = 0; i < 6; ++i) l66[i + 6 * i] = 1.0;
    // Upper-right block [[0, dmz, -dmy], [-dmz, 0, dmx], [dmy, -dmx, 0]].
    l66[0 + 6 * 4] = dm[2];
    l66[0 + 6 * 5] = -dm[1];
    l66[1 + 6 * 3] = -dm[2];
    l66[1 + 6 * 5] = dm[0];
    l66[2 + 6 * 3] = dm[1];
    l66[2 + 6 * 4] = -dm[0];

    const int32_t* em = meltab + 3 * (m - 1);
    const int32_t* es = meltab + 3 * (s - 1);
    int32_t status = 0;
    TRANSFER_MEMBER_ELEMENT(emat + em[0] - 1, evec + em[1] - 1, em[2], emat + es[0] - 1,
                            evec + es[1] - 1, es[2], r66, l66, status);
    if (traced_error_exit(status != 0, "ARTSTR", 500, lpu, ierr)) return;
  }
}

}  // namespace vork
