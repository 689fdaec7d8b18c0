// Articulated structures: the timed joint sequences against their closed form, member placement
// against the rigid-body kinematics it stands for (a numerical derivative of the placed position),
// and the element transfer against the work and energy of the member's element in the master's
// velocities.
#include "dynamics/articulated_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dynamics/body_state.h"
#include "core/geometry.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"

namespace vork {
namespace {

using testing::kOut;

// Sequence of the worked example: TSTART 10, TSTOP 22, V 0.5, t1 12, t2 20, TR 2.
const float kSequence[7] = {10, 22, 0.5f, 0, 12, 20, 2};

TEST(ArticulatedJoint, TimedSequenceFollowsItsRamps) {
  struct Case {
    float t, p, v;
  } cases[] = {
      {9.0f, 1.0f, 0.0f},
      {11.0f, 1.0f + 0.25f * (1.0f - (2.0f / kPiD) * std::sin(kPiD / 2)), 0.25f},
      {12.0f, 1.0f + 0.5f, 0.5f},  // the ramp-up delivers V TR / 2
      {16.0f, 1.0f + 0.5f * 5.0f, 0.5f},
      {21.0f, 1.0f + 0.5f * ((1.0f + (2.0f / kPiD)) / 2.0f + 9.0f), 0.25f},
      {22.0f, 1.0f + 0.5f * 10.0f, 0.5f * 10.0f * 0.0f},
      {30.0f, 1.0f + 0.5f * 10.0f, 0.0f},
  };
  for (const Case& c : cases) {
    float p = 0, v = 0;
    articulated_joint_motion(kSequence, 1, true, 1.0f, c.t, p, v);
    EXPECT_NEAR(p, c.p, 2e-6f) << c.t;
    EXPECT_NEAR(v, c.v, 2e-6f) << c.t;
  }
  // The position is continuous at every boundary and its rate is the velocity.
  for (float t : {10.0f, 12.0f, 20.0f, 22.0f, 15.0f, 21.3f}) {
    const float h = 1e-3f;
    float pa, pb, v, va, vb;
    articulated_joint_motion(kSequence, 1, true, 0.0f, t - h, pa, va);
    articulated_joint_motion(kSequence, 1, true, 0.0f, t + h, pb, vb);
    articulated_joint_motion(kSequence, 1, true, 0.0f, t, v, v);
    EXPECT_NEAR((pb - pa) / (2 * h), 0.5f * (va + vb), 2e-3f) << t;
  }
  float p, v;
  articulated_joint_motion(kSequence, 1, false, 1.0f, 16.0f, p, v);
  EXPECT_EQ(p, 1.0f);
  EXPECT_EQ(v, 0.0f);
}

// Three bodies: a master, an arm hanging on it and a tip hanging on the arm.
struct Structure {
  static constexpr int32_t kBodies = 3;
  std::vector<double> state = std::vector<double>(kStateWords * kBodies, 0.0);
  std::vector<double> gamma = std::vector<double>(kMatrixWords * kBodies, 0.0);
  std::vector<double> velloc = std::vector<double>(6 * kBodies, 0.0);
  std::vector<int32_t> members;
  std::vector<float> records;
  int32_t nart = 0;
  testing::ScopedRuntime rt;

  Structure() {
    int32_t ierr = 0, i = 0;
    NS_INIT(26, ierr);
    NS_CREATE(1, 4, 8, 0, ierr);
    NS_CREATE(25, 8, 8, 0, ierr);
    NS_CREATE(26, 4, 8, 0, ierr);
    for (std::string name : {"MASTER", "ARM", "TIP"}) NS_ADD_ID(name, i, 1, ierr);
    for (std::string name : {"ARM", "TIP", "NRUN", "FIXED", "NOBODY"}) NS_ADD_ID(name, i, 25, ierr);
    for (std::string name : {"MASTER", "ARM", "NOBODY"}) NS_ADD_ID(name, i, 26, ierr);
    EXPECT_EQ(ierr, 0);
  }
  // A member: body id (ns 25), master id (ns 26), control id (ns 25), joint dof, record.
  struct Member {
    int32_t body, master, control, dof;
    std::vector<float> record;
  };
  void set(const std::vector<Member>& list) {
    nart = static_cast<int32_t>(list.size());
    members.assign(kMemberColumns * nart, 0);
    records.clear();
    MemberTable<int32_t> t(members.data(), nart);
    for (int32_t j = 1; j <= nart; ++j) {
      const Member& m = list[j - 1];
      t(j, kMemberRealStart) = static_cast<int32_t>(records.size()) + 1;
      t(j, kMemberName) = m.body;
      t(j, kMemberMaster) = m.master;
      t(j, kMemberMode) = m.dof;
      t(j, kMemberControl) = m.control;
      t(j, kMemberControlData) =
          static_cast<int32_t>((m.record.size() - kMemberFixedReals) / kSequenceReals);
      records.insert(records.end(), m.record.begin(), m.record.end());
    }
  }
  int32_t real_words() const { return static_cast<int32_t>(records.size()); }
  // The master in motion: position, angles, velocity and rates of body 1.
  void move_master(double t) {
    const double x0[3] = {5, -2, 1}, v[3] = {0.8, -0.3, 0.2};
    const double a0[3] = {0.1, -0.2, 0.6}, rates[3] = {0.05, 0.03, -0.04};
    for (int i = 0; i < 3; ++i) {
      state[i] = x0[i] + v[i] * t;
      state[kStateRoll + i] = a0[i] + rates[i] * t;
      state[kStateU + i] = v[i];
      state[kStateRollRate + i] = rates[i];
    }
    const int32_t refresh[3] = {1, 0, 0};
    UPDATE_BODY_TRANSFORMS(1, refresh, state.data(), gamma.data(), velloc.data());
  }
  int32_t place(double t) {
    int32_t ierr = 0, meltab[3] = {};
    double scratch[1] = {};
    ARTSTR(kPlaceMembers, t, members.data(), records.data(), nart, real_words(), state.data(),
           gamma.data(), velloc.data(), scratch, scratch, meltab, kOut, ierr);
    return ierr;
  }
  double* st(int32_t b) { return &state[kStateWords * (b - 1)]; }
};

// Record: local attachment, master attachment, POSI, 4 reader values, then the sequences.
std::vector<float> record(float posi, bool with_sequence) {
  std::vector<float> r = {0.5f, -1.0f, 2.0f, 3.0f, 1.0f, -4.0f, posi, 0, 0, 0, 0};
  if (with_sequence) r.insert(r.end(), kSequence, kSequence + 7);
  return r;
}

TEST(ArticulatedMembers, PlacementFollowsTheRigidKinematicsOfTheJoint) {
  // A translating arm (DOF 1, running its sequence) and a tip turning about the arm's z axis.
  for (int32_t dof : {1, 3, 4, 6}) {
    Structure s;
    s.set({{1, 1, 3, dof, record(0.3f, true)}, {2, 2, 3, 6, record(0.2f, true)}});
    const double t = 15.0, h = 1.0 / 1024;  // times exact in single precision
    double before[2][3], after[2][3];
    for (int sgn : {-1, 1}) {
      s.move_master(t + sgn * h);
      ASSERT_EQ(s.place(t + sgn * h), 0);
      for (int b = 0; b < 2; ++b)
        for (int i = 0; i < 3; ++i) (sgn < 0 ? before : after)[b][i] = s.st(b + 2)[i];
    }
    s.move_master(t);
    ASSERT_EQ(s.place(t), 0);
    // The arm: its velocity is the rate of its placed position.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(s.st(2)[6 + i], (after[0][i] - before[0][i]) / (2 * h), 2e-5) << dof << " " << i;
    // Its matrix is that of its angles, and its origin is where the attachment points meet.
    double g[9];
    ROT_MATRIX_FROM_ANGLES_D(s.st(2) + 3, g);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(s.gamma[9 + i], g[i], 1e-12);
    double p_member[3], p_master[3];
    const std::vector<float> rec = record(0.3f, true);
    float pj = 0, vj = 0;
    articulated_joint_motion(kSequence, 1, true, 0.3f, static_cast<float>(t), pj, vj);
    double am[3] = {rec[3], rec[4], rec[5]};
    if (dof <= 3) am[dof - 1] += pj;
    for (int i = 0; i < 3; ++i) {
      p_member[i] = s.st(2)[i];
      p_master[i] = s.st(1)[i];
      for (int k = 0; k < 3; ++k) {
        p_member[i] += s.gamma[9 + i + 3 * k] * rec[k];
        p_master[i] += s.gamma[i + 3 * k] * am[k];
      }
      EXPECT_NEAR(p_member[i], p_master[i], 1e-6) << dof;
    }
    // Body-axis velocities: the placed velocity in member axes, and the master's angular
    // velocity plus the joint rate about its axis, in member axes.
    const double* vl = &s.velloc[6];
    double rj[9];
    double ja[3] = {0, 0, 0};
    if (dof >= 4) ja[dof - 4] = pj;
    ROT_MATRIX_FROM_ANGLES_D(ja, rj);
    double omega[3] = {s.velloc[3], s.velloc[4], s.velloc[5]};
    if (dof >= 4) omega[dof - 4] += vj;
    for (int i = 0; i < 3; ++i) {
      double v_body = 0, w_body = 0;
      for (int kk = 0; kk < 3; ++kk) {
        v_body += s.gamma[9 + kk + 3 * i] * s.st(2)[6 + kk];
        w_body += rj[kk + 3 * i] * omega[kk];
      }
      EXPECT_NEAR(vl[i], v_body, 1e-12);
      EXPECT_NEAR(vl[3 + i], w_body, 1e-12);
    }
    // The tip turns on the arm: its velocity too is the rate of its position.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(s.st(3)[6 + i], (after[1][i] - before[1][i]) / (2 * h), 2e-5) << dof << " " << i;
  }
}

TEST(ArticulatedMembers, TurnedMemberAndFixedJoint) {
  Structure s;
  // DOF 6 standing at pi/2 (control keyword "FIXED"): the member is turned 90 degrees about the
  // master z axis and has no relative velocity.
  s.set({{1, 1, 4, 6, record(static_cast<float>(kPiD / 2), true)}});
  s.move_master(0.0);
  ASSERT_EQ(s.place(16.0), 0);
  double rz[9];
  const double a90[3] = {0, 0, static_cast<float>(kPiD / 2)};
  ROT_MATRIX_FROM_ANGLES_D(a90, rz);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double want = 0;
      for (int k = 0; k < 3; ++k) want += s.gamma[i + 3 * k] * rz[k + 3 * j];
      EXPECT_NEAR(s.gamma[9 + i + 3 * j], want, 1e-7);
    }
  // Standing joint: the member moves with its master as one rigid body.
  const double h = 1.0 / 1024;
  double before[3], after[3];
  for (int sgn : {-1, 1}) {
    s.move_master(sgn * h);
    ASSERT_EQ(s.place(16.0), 0);
    for (int i = 0; i < 3; ++i) (sgn < 0 ? before : after)[i] = s.st(2)[i];
  }
  s.move_master(0.0);
  ASSERT_EQ(s.place(16.0), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(s.st(2)[6 + i], (after[i] - before[i]) / (2 * h), 2e-5);
    double w = 0;
    for (int kk = 0; kk < 3; ++kk) w += rz[kk + 3 * i] * s.velloc[3 + kk];
    EXPECT_NEAR(s.velloc[9 + i], w, 1e-7);
  }
}

TEST(ArticulatedMembers, ElementTransferKeepsWorkAndEnergy) {
  Structure s;
  // Tip hangs on the arm, which hangs on the master: both go to the master's element.
  s.set({{1, 1, 4, 2, record(0.4f, false)}, {2, 2, 4, 5, record(0.3f, false)}});
  s.move_master(0.0);
  ASSERT_EQ(s.place(0.0), 0);
  // The joints stand still: a member moves with its master as one rigid body.
  std::vector<double> emat(36 * 3, 0.0), evec(18, 0.0);
  const int32_t meltab[9] = {1, 1, 6, 37, 7, 6, 73, 13, 6};
  double k[36];
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) k[i + 6 * j] = (i == j ? 10.0 + i : 0.0) + 0.5 / (1 + i + j);
  const double fs[6] = {1, -2, 0.5, 0.3, -0.7, 1.1};
  for (int b = 1; b <= 2; ++b)
    for (int i = 0; i < 36; ++i) emat[36 * b + i] = k[i];
  for (int i = 0; i < 6; ++i) evec[6 + i] = evec[12 + i] = fs[i];
  int32_t ierr = 0;
  ARTSTR(kTransferElements, 0.0, s.members.data(), s.records.data(), s.nart, s.real_words(),
         s.state.data(), s.gamma.data(), s.velloc.data(), emat.data(), evec.data(), meltab, kOut,
         ierr);
  ASSERT_EQ(ierr, 0);
  // The arm's own element is not changed by the tip's (the tip goes to the root master).
  for (int i = 0; i < 36; ++i) EXPECT_EQ(emat[36 + i], k[i]);

  // Member body-axis velocities from the master's: us = (Rs^T v_s, Rs^T omega), with v_s the
  // placed global velocity and omega the master's angular velocity.
  const double* um = &s.velloc[0];
  double work = 0, energy = 0;
  for (int b = 2; b <= 3; ++b) {
    double us[6] = {};
    const double* g = &s.gamma[9 * (b - 1)];
    const double* gm = &s.gamma[0];
    double omega[3] = {};
    for (int i = 0; i < 3; ++i)
      for (int kk = 0; kk < 3; ++kk) omega[i] += gm[i + 3 * kk] * um[3 + kk];
    for (int i = 0; i < 3; ++i)
      for (int kk = 0; kk < 3; ++kk) {
        us[i] += g[kk + 3 * i] * s.st(b)[6 + kk];
        us[3 + i] += g[kk + 3 * i] * omega[kk];
      }
    for (int i = 0; i < 6; ++i) {
      work += fs[i] * us[i];
      for (int j = 0; j < 6; ++j) energy += us[i] * k[i + 6 * j] * us[j];
    }
  }
  double work_m = 0, energy_m = 0;
  for (int i = 0; i < 6; ++i) {
    work_m += evec[i] * um[i];
    for (int j = 0; j < 6; ++j) energy_m += um[i] * emat[i + 6 * j] * um[j];
  }
  EXPECT_NEAR(work_m, work, 1e-5 * std::fabs(work) + 1e-6);
  EXPECT_NEAR(energy_m, energy, 1e-5 * energy);
}

TEST(ArticulatedMembers, FailuresAndTheEmptyTable) {
  struct Case {
    int32_t body, master, dof, mode, label;
  } cases[] = {
      {1, 3, 1, kPlaceMembers, 100},      // master "NOBODY"
      {5, 1, 1, kPlaceMembers, 200},      // member "NOBODY"
      {1, 1, 7, kPlaceMembers, 300},      // joint DOF out of range
      {1, 3, 1, kTransferElements, 400},  // master "NOBODY"
      {1, 1, 1, 3, 500},                  // no such mode
  };
  for (const Case& c : cases) {
    Structure s;
    s.set({{c.body, c.master, 3, c.dof, record(0.0f, false)}});
    std::vector<double> emat(108, 0.0), evec(18, 0.0);
    const int32_t meltab[9] = {1, 1, 6, 37, 7, 6, 73, 13, 6};
    int32_t ierr = 0;
    ARTSTR(c.mode, 0.0, s.members.data(), s.records.data(), s.nart, s.real_words(), s.state.data(),
           s.gamma.data(), s.velloc.data(), emat.data(), evec.data(), meltab, kOut, ierr);
    fio::flush_all();
    const std::string text = s.rt->captured();
    EXPECT_EQ(ierr, -1) << c.label;
    EXPECT_NE(text.find("ARTSTR"), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(c.label)), std::string::npos) << text;
    if (c.dof == 7) {
      EXPECT_NE(text.find("JOINT DOF      7"), std::string::npos) << text;
    }
  }
  {
    // A sequence count that runs past the member records is refused before anything is read.
    Structure s;
    s.set({{1, 1, 3, 1, record(0.0f, true)}});
    MemberTable<int32_t>(s.members.data(), 1)(1, kMemberControlData) = 2;
    std::vector<double> none(1);
    const int32_t meltab[3] = {};
    int32_t ierr = 0;
    ARTSTR(kPlaceMembers, 0.0, s.members.data(), s.records.data(), s.nart, s.real_words(),
           s.state.data(), s.gamma.data(), s.velloc.data(), none.data(), none.data(), meltab, kOut,
           ierr);
    fio::flush_all();
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(s.rt->captured().find("LIES OUTSIDE ITS ARRAY"), std::string::npos);
  }
  Structure s;
  int32_t ierr = 5;
  for (int32_t mode : {kPlaceMembers, kTransferElements}) {
    ARTSTR(mode, 0.0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
           kOut, ierr);
    EXPECT_EQ(ierr, 0);
  }
}

}  // namespace
}  // namespace vork
