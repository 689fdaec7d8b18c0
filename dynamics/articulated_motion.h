// Articulated structures: a member body is not integrated but hangs at an attachment point of a
// master body through a one-DOF joint (translation along or rotation about one master axis),
// standing at a fixed joint position or driven through timed motion sequences. Before the force
// sum the members are placed from their masters (position, orientation, velocities); after the
// element matrices are built each member's element is carried over to its master, so that the
// member's inertia and forces act on the master.
//
// Records read: the member table (array 164, int32, NART = IKEY(230) rows per column) and the
// member records (array 165, IKEY(231) single-precision words); STATE, GAMMA, VELLOC
// (dynamics/body_state.h); for the transfer the element matrices ELMAT (by columns), vectors
// ELVEC and the element table MELTAB (3 words per element: matrix start, vector start, DOF
// count). The element of body b is element b. Lengths [L], angles [rad], time [T].
#pragma once

#include <cstdint>

namespace vork {

// The member table and records are laid out in frame/system_records.h (MemberTable,
// MemberReal, SequenceReal); the namespaces of their identifiers:
inline constexpr int32_t kMemberNamespace = 25;  // member names, control keywords
inline constexpr int32_t kMasterNamespace = 26;  // master names

// The motion-control keyword that runs the sequences begins with this text ("NRUN").
inline constexpr char kRunSequencesPrefix[] = "NRU";

// Modes of ARTSTR.
enum ArticulatedMode : int32_t {
  kPlaceMembers = 1,      // before the force sum
  kTransferElements = 2,  // after the element matrices
};

// Joint position p and velocity v at time t of a joint starting at posi, driven by n sequences
// (kSequenceReals values each) when `run` is set; single precision as the member data.
void articulated_joint_motion(const float* sequences, int32_t n, bool run, float posi, float t,
                              float& p, float& v);

// Mode 1 places every member from its master and joint: STATE 1-9, GAMMA and VELLOC (its
// absolute body-axis velocities, like every body's) are written, STATE 10-12 left. Mode 2 adds
// every member's element to its master's (a member whose master is itself a member hangs on the
// root master found for the previous member). real_words (IKEY(231)) bounds the member records.
// IERR 0 on entry; -1 with the trace "ARTSTR" on a failed name look-up (labels 100, 200, 400), a
// joint DOF outside 1..6 or a record outside the real words (label 300), a mode outside 1..2 or a
// failed transfer (label 500).
void ARTSTR(int32_t mode, double time, const int32_t* members, const float* records, int32_t nart,
            int32_t real_words, double* state, double* gamma, double* velloc, double* emat,
            double* evec, const int32_t* meltab, int32_t lpu, int32_t& ierr);

// Master element (emat_m by columns, leading dimension ndof_m; evec_m) rows and columns 1-6 +=
// T^T Ks T and entries 1-6 += T^T fs, with T = R66^T L66 (r66, l66 6 x 6 by columns) and Ks, fs
// the first 6 x 6 block and entries of the member element (ndof_s). IERR -1 when either element
// has fewer than 6 DOFs.
void TRANSFER_MEMBER_ELEMENT(double* emat_m, double* evec_m, int32_t ndof_m, const double* emat_s,
                             const double* evec_s, int32_t ndof_s, const double* r66,
                             const double* l66, int32_t& ierr);

}  // namespace vork
