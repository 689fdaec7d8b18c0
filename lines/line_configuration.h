// One static state of a catenary positioning line between its anchor and its fairlead, for a
// given top tension (mode 1) or a given horizontal distance (mode 2): the line's segment,
// buoy and elasticity data become the model of the multi-segment catenary solver (one
// cross-section per segment, segments and nodes numbered from the anchor), the solver runs
// (once more marching from the anchor when the first call fails on a line without bottom
// option) and its nodes are reduced to what the line characteristics need. CONFLD adds the
// two line-dynamics coefficients of a catenary with line dynamics from a second state
// displaced by one length unit along the line at the fairlead.
//
// Records read: the element's CatenaryLineRecord (frame/system_records.h): integer words 9
// (IBOTCO), 12 + s ... (ISEGTY, NEL, NEA, IBUOY per segment) and the buoy counts; real words of
// the characteristic (SLOPE, the nine segment columns, the tension-strain curves, the buoy
// tables). CONFLD writes the line's axial stiffness into the word before TMAX.
//
// Units: lengths [L], forces [F], water density [M/L**3]; heights are global z (up). The top
// angle a is the direction at the fairlead in radians from the upward vertical towards +x,
// pointing down the line (the caller stores -(a + pi/2) as the angle below the horizontal).
#pragma once

#include <cstdint>

namespace vork {

// Modes of a line state.
enum : int32_t { kGivenTopTension = 1, kGivenDistance = 2 };

// Work arrays of one line, owned by the caller and sized for nseg segments, nnel elements and
// nbuoy buoy tables of nbtdim reals:
//   segtab 5 nseg, crstab 4 nseg, crsptr 2 nseg, slgth nseg, linseg nseg, eatab neatab,
//   buoytb nbtdim nbuoy, buoynp 2 nbuoy, nodcor 3 (nnel + 1), nodten and nodang nnel + 1.
// kelm, relm: the element's integer record and real block; kcat the word of TMAX in relm (the
// record's own layout places every value, so kcat only tells where the caller believes it is
// and is checked against it). The current arguments are those of the line's environment; the
// static line model takes no current. start 0: defaults, 1: start from the previous solution
// (a). x, t in/out by mode; fh = sin(a) t; ierr 0, -1 with the trace "CONFLI", or a soft status
// of -10 and below passed through silently (the caller retries).
void CONFLI(int32_t mode, float zanchor, float zfair, int32_t nseg, int32_t one_element,
            const int32_t* kelm, const float* relm, int32_t kcat, int32_t nbuoy, int32_t nbtdim,
            float* buoytb, int32_t* buoynp, int32_t ncurlev, const float* curvel,
            const float* curlev, float rhow, int32_t* segtab, float* crstab, int32_t neatab,
            float* eatab, float* slgth, int32_t* linseg, int32_t* crsptr, float* nodcor,
            float* nodten, float* nodang, float& x, float& t, float& fh, float& suspended,
            float& beyond, float& tanchor, int32_t start, float& a, int32_t& itdel, int32_t iout,
            int32_t& ierr);

// The first 23 arguments of CONFLI, then: profile (3 per node, the base state as CHARLI keeps
// it), nodten, nodang, relative (3 per node, scratch), base (3 per node, scratch), perturbed (3
// per node, scratch); x, t, fh, beyond, start, a, itdel as for CONFLI; drag (block 1) and
// stiffness (block 3) out; nnel the line's element count; constants the system constants (not
// read); kelm and relm as for CONFLI, relm written at the axial-stiffness word.
void CONFLD(int32_t mode, float zanchor, float zfair, int32_t nseg, int32_t one_element,
            const int32_t* kelm, float* relm, int32_t kcat, int32_t nbuoy, int32_t nbtdim,
            float* buoytb, int32_t* buoynp, int32_t ncurlev, const float* curvel,
            const float* curlev, float rhow, int32_t* segtab, float* crstab, int32_t neatab,
            float* eatab, float* slgth, int32_t* linseg, int32_t* crsptr, float* profile,
            float* nodten, float* nodang, float* relative, float* base, float* perturbed,
            float& x, float& t, float& fh, float& beyond, int32_t start, float& a,
            int32_t& itdel, float& drag, float& stiffness, int32_t nnel, const float* constants,
            int32_t iout, int32_t& ierr);

// The two line-dynamics coefficients from the axial stiffness ka, the top-tension change kc of a
// unit displacement along the line, the moment arm d about the reference point and the drag sum
// over the suspended elements: stiffness = ka + kg with kg = ka kc / (ka - kc) (the geometric
// stiffness in series with the axial one), drag = rhow drag_sum / (2 r**2 d), r = ka / (ka + kg).
// Nothing is written unless kc < ka and d is finite and not 0.
enum LineDynamicsStatus : int32_t {
  kDynamicsCoefficientsOk = 0,
  kDynamicsStiffnessUndefined = 1,  // kc not below ka (or not finite)
  kDynamicsNoMomentArm = 2,         // d zero or not finite
};
int32_t line_dynamics_coefficients(float ka, float kc, float d, float rhow, float drag_sum,
                                   float& drag, float& stiffness);

}  // namespace vork
