// The analytic multi-segment catenary: one mooring line hanging in a vertical plane between two
// fixed end points, made of chain, wire, rope and stiff segments, with buoys and clump weights
// at segment joints, a horizontal current along +x and an optional sloping, frictional sea
// floor. The line is found by shooting: from one end, with a start tension and direction, the
// line is marched element by element to the other end; the start direction is iterated until
// the far end meets its height, the start tension until it meets its horizontal position.
//
// Units: lengths [L], forces [F], loads per unit length [F/L], axial stiffness EA [F].
// Frame: the x-z plane with z up (y is always 0); the water surface at z = ZSURF.
// Angles [rad] are measured from the upward vertical (+z) towards +x and point in the marching
// direction: a chord of length L at angle a from (x, z) ends at (x + L sin a, z + L cos a).
// Node tensions are magnitudes.
//
// Every array of the line belongs to the caller; its reals are single precision and every table
// is 1-based in the word numbering of the line model, passed as a pointer to its first element.
// The routines below compute in single precision, except CABFIX: it marches its shots in double
// precision on node arrays of its own (kept between calls, so a solve allocates nothing once the
// longest line has been met) and hands single-precision nodes back. The family writes its own framed messages on the print
// unit instead of the error-return trace; the soft statuses (kTooLowTension and below) travel
// silently to the tension iteration, which tries another tension.
#pragma once

#include <cstdint>

namespace vork {

// Accepted misses at the stop end. The solver marches its shots in double precision and accepts
// a shot only when its horizontal and vertical misses are within the family's limits (XERLIM
// and ZERLIM, both 0.01 from the line configuration) and within
//     kRelativeTension T / k + kMarchNoise SMSLIN,
// where T is the shot's start tension and k = 1 / sum(L_i / EA_i) over the flexible segments
// (EA_i the largest tangent stiffness of a tension-strain table) bounds the line's stiffness
// from above. An end placed within d of the exact one changes the tension by at most k d, so an
// accepted line has its tension within 2 (kRelativeTension T + kMarchNoise k SMSLIN) of the
// exact elastic catenary: 2e-6 T plus 2e-11 EA for a uniform line. A shot that stops improving
// is accepted only within the same bound; otherwise it fails as the iteration it belongs to
// does, with the family's message (a tension iteration that runs out: status 1, which the line
// configuration refuses).
inline constexpr double kRelativeTension = 1.0e-6;
inline constexpr double kMarchNoise = 1.0e-11;

// Statuses of the catenary family besides 0 (success).
enum CatenaryStatus : int32_t {
  kCatenaryWarning = 1,             // accuracy or iteration limit not met; result kept
  kCatenaryHardFailure = -1,        // bad data or a failing lower routine
  kCatenarySegmentFailure = -2,     // a segment routine refused its data (CURSEG), no stop
                                    // solution (CABFIX), touch-down in a stiff segment (BOTTAN)
  kCatenaryNoConfiguration = -3,    // CABFIX: final tension iteration failed
  kCatenaryBadEnds = -4,            // CABFIX: X1 not below X2
  kCatenaryBadDirection = -5,       // CABFIX: bottom contact needs marching from end 2
  kTooLowTension = -10,             // soft: a tension at or below 0 in an element
  kDeformationLimit = -11,          // soft: element deflection sine above 1
  kNoAngleConvergence = -12,        // soft: the start direction did not meet the far height
};
inline bool soft_catenary_failure(int32_t ierr) { return ierr <= kTooLowTension; }

// A node tension at or below this value at a segment's first interior node marks the
// segment's interior nodes as not computed yet.
constexpr float kNotComputedTensionMark = -5.0f;

// Rows of the segment table (SEGTAB, leading dimension nsgdim >= 5).
enum SegmentRow : int32_t {
  kSegElementType = 1,  // IELTYP: 1 stiff segment, anything else flexible
  kSegFirstElement = 2,
  kSegLastElement = 3,
  kSegCrossSection = 4,
  kSegBuoy = 5,         // buoy or clump weight at the segment's first node, 0 none
};
constexpr int32_t kStiffSegment = 1;

// One segment as CABDAT delivers it.
struct CableSegmentRecord {
  int32_t ieltyp = 0, iel1 = 0, iel2 = 0, nsel = 0, icrsmt = 0;
  float slgth = 0;       // unstretched length [L]
  float segdat[4] = {};  // weight in air, buoyancy [F/L]; normal, tangential drag [F T**2/L**3]
  int32_t ipeaf = 0;     // EATAB position of EA, or of the first tension of the table
  int32_t iea = 0;       // 1: constant EA; > 1: points of the tension-strain table
  int32_t ipelo = 0;     // EATAB position of the first strain (ipeaf when iea < 2)
  int32_t ibuoy = 0;
};

// The line model: the caller's arrays, handed to every routine of a shot. The node arrays are
// of the precision R the shot is marched in: the public routines take single precision, the
// solver marches in double inside and hands single-precision nodes back.
template <class R>
struct BasicMultiSegmentLine {
  const int32_t* segtab = nullptr;  // SEGTAB(nsgdim, nseg)
  int32_t nsgdim = 5;
  const float* crstab = nullptr;    // CRSTAB(ncrdim, ncrs): weight, buoyancy, drag factors
  int32_t ncrdim = 4;
  int32_t nnel = 0;                 // elements; nodes 1 .. nnel + 1 from end 1 to end 2
  int32_t nseg = 0;                 // segments defined in SEGTAB
  int32_t ncrs = 0;                 // cross-sections
  const int32_t* crsptr = nullptr;  // (IPEAF, IEA) per cross-section
  const float* eatab = nullptr;     // EA values and tension-strain tables
  const float* slgth = nullptr;     // unstretched length per segment [L]
  int32_t nbpdim = 2;
  const int32_t* buoynp = nullptr;  // BUOYNP(nbpdim, buoys): row 1 the table's point count n
  int32_t nbtdim = 0;
  const float* buoytb = nullptr;    // BUOYTB(nbtdim, buoys): n depths, n forces, c_h, c_v
  const int32_t* linseg = nullptr;  // segment numbers of the line from end 1 to end 2
  int32_t nmlseg = 0;
  const float* vcur = nullptr;      // current speeds [L/T] along +x
  const float* zcur = nullptr;      // their z [L]
  int32_t ncur = 0;                 // 0 none, 1 uniform, > 1 profile (zero outside it)
  float smslin = 0;                 // unstretched line length [L]
  R* nodcor = nullptr;              // 3 per node: x, y (0), z [L]
  R* nodten = nullptr;              // 1 per node [F]
  R* nodang = nullptr;              // 1 per node [rad]
};
using MultiSegmentLine = BasicMultiSegmentLine<float>;

// Line controls ILNCTL (integer, 9) and RLNCTL (real, 8), 1-based word numbers.
enum LineControlWord : int32_t {
  kHalfStep = 1, kMaxStiffIterations = 2, kDirectionPasses = 3, kDirectionFromGeometry = 4,
  kElementFormulation = 5, kMaxAngleShots = 6, kBottomContact = 7, kShootDirection = 8,
  kTouchDownElement = 9,
};
enum LineRealControlWord : int32_t {
  kStiffAngleLimit = 1, kSurfaceZ = 2, kZMissLimit = 3, kDirectionTolerance = 4,
  kFloorAngle = 5, kFloorFriction = 6, kFloorLength = 7, kStretchedLength = 8,
};
// Element formulations (ILNCTL word 5).
enum : int32_t { kArcApproximateChord = 0, kArcExactChord = 1, kRotatedCatenary = 2 };
// Bottom contact (ILNCTL word 7).
enum : int32_t { kNoBottom = 0, kBottomNoFriction = 1, kBottomFrictionSlope = 2 };

// The two small blocks a shot hands to the segment march.
template <class R>
struct BasicMarchRealControls {
  R alim = 0;        // angle accuracy of stiff segments [rad]
  R zsurf = 0;       // z of the water surface [L]
  R angtol = 0;      // tolerance of the element direction sub-iteration [rad]
  R stretched = 0;   // out: stretched length of the marched line [L]
};
using MarchRealControls = BasicMarchRealControls<float>;
struct MarchControls {
  int32_t half_step = 0, maxint = 0, noint = 1, from_geometry = 0, formulation = 0, idir = 1;
  // 1 on a march from end 2 towards a sea floor under water: the segment holding end 1 may rise
  // above the surface beyond the tangent point, where the floor takes the line over.
  int32_t floor_end = 0;
};

// ---------------------------------------------------------------------------------------------
// Element and segment equations
// ---------------------------------------------------------------------------------------------

// Closed-form elastic catenary under the load w per unstretched length in -z (w < 0: in +z).
// (h, v) acts on the element at its start, (h2, v2) at its end; t1 = |(h, v)| is returned too.
void ELASTIC_CATENARY_ELEMENT(float& t1, float h, float v, float w, float s, float ea,
                              float& t2, float& h2, float& v2, float& dx, float& dz,
                              float& stretched);
// Arc element under a tangential load qt and normal loads qnw (weight) and qnd (drag) per unit
// length; icode 1 takes the exact arc chord. Statuses 0, kTooLowTension, kDeformationLimit.
void CABEL1(float a0, float t1, float s, float qt, float qnw, float qnd, float ea, int32_t icode,
            float& chord, float& chdir, float& aend, float& t2, float& stretched,
            int32_t ifprnt, int32_t iout, int32_t& ierr);
// Elastic catenary in a frame turned to the resultant of the loads qt and qn.
void ROTATED_CATENARY_ELEMENT(float a0, float t, float s, float qt, float qn, float elang,
                              float ea, float& chord, float& chdir, float& aend, float& t2,
                              float& stretched);
// End point of a chord of length len at direction a from (x, z).
void CABLE_CHORD_END(float x, float z, float a, float len, float& xe, float& ze);

// One segment with current, partial submergence and tension-dependent stiffness. The node
// pointers start at the segment's first node (local node 1); nea > 1 gives the table.
void CURSEG(const float* segdat, int32_t nea, float ea, const float* ttab, const float* etab,
            float sseg, int32_t nsel, float zsurf, int32_t ncur, const float* vcur,
            const float* zcur, float astart, int32_t idir, int32_t noint, int32_t igeom,
            int32_t iform, int32_t ihalf, float angtol, int32_t istore, float* nodcor,
            float* nodten, float* nodang, float& aend, float& stretched, int32_t& ielfail,
            int32_t ifprnt, int32_t iout, int32_t& ierr);
// One segment without current and with constant stiffness, element by exact elastic catenary.
void GRVSEG(const float* segdat, int32_t nea, float ea, const float* ttab, const float* etab,
            float sseg, int32_t nsel, float zsurf, float astart, int32_t idir, float* nodcor,
            float* nodten, float* nodang, float& aend, float& stretched, int32_t iout,
            int32_t& ierr);
// The interior nodes of a segment rebuilt from its start node under the load q per length.
void CONSEG(float q, float ea, float sseg, int32_t nsel, float* nodcor, float* nodten,
            float* nodang, int32_t idir, int32_t iout, int32_t& ierr);
// A buoy or clump weight at a node at height z: changes the tension t and direction a there.
void ADBUOY(int32_t np, const float* table, const float* vcur, const float* zcur, int32_t ncur,
            float z, float& t, float& a, int32_t iout, int32_t& ierr);

// ---------------------------------------------------------------------------------------------
// Stiff segments and bottom contact
// ---------------------------------------------------------------------------------------------

// A stiff segment as one rigid bar: the angle phi (in: start value) at which the moments
// balance, the end direction and the nodes. Status 1: iteration limit reached, the results are
// those of the last iterate.
void RIGEL2(const float* segdat, float* nodcor, float* nodten, float a, float sseg, float alim,
            int32_t maxint, int32_t ncur, int32_t nsel, const float* vcur, const float* zcur,
            int32_t idir, float& phi, float& aend, int32_t& nit, float& width, int32_t ifprnt,
            int32_t iout, int32_t& ierr);
// After a march from end 2: finds the tangent point on the sea floor and lays the line from
// there to end 1 along the floor. floor_angle is reduced to [-pi, pi] in place.
void BOTTAN(const MultiSegmentLine& line, MarchRealControls& rc, const MarchControls& ic,
            int32_t ifprnt, int32_t ibtang, float fric, float& floor_angle, int32_t& itdel,
            float& floor_length, int32_t iprint, int32_t& ieler, int32_t iout, int32_t& ierr);

// ---------------------------------------------------------------------------------------------
// Shooting and segment march
// ---------------------------------------------------------------------------------------------

void CABDAT(const int32_t* segtab, int32_t nsgdim, const float* crstab, int32_t ncrdim,
            const int32_t* crsptr, int32_t iseg, int32_t ncrs, const float* slgth, int32_t nseg,
            CableSegmentRecord& rec, int32_t iout, int32_t& ierr);
// The segment march from the start node (NODANG, NODTEN, NODCOR set there) to the stop node.
void LINCON(const MultiSegmentLine& line, MarchRealControls& rc, const MarchControls& ic,
            int32_t ifprnt, int32_t& iseger, int32_t& ieler, int32_t iout, int32_t& ierr);
// One shot at start tension tstar: the start direction astar is iterated until the stop node
// meets zstop; xend is the x reached there.
void CABLIN(const MultiSegmentLine& line, int32_t* ilnctl, float* rlnctl, int32_t ifprnt,
            float xstart, float zstart, float tstar, float& astar, int32_t iastar, float zstop,
            float& xend, int32_t& iseger, int32_t& ieler, int32_t iprint, int32_t iout,
            int32_t& ierr);
// Completes segments whose interior nodes carry kNotComputedTensionMark.
void GRVPOS(const MultiSegmentLine& line, int32_t idir, float zsurf, int32_t iout, int32_t& ierr);

// ---------------------------------------------------------------------------------------------
// The solver
// ---------------------------------------------------------------------------------------------

// The static configuration of one line between BNDCOR = (X1, Z1, X2, Z2). Arguments 14 and 24
// are passed through and not read. With IASTAR set and a tension iteration (NSHOTX >= 2) the
// start is taken as a neighbouring solution: a secant on the start tension over the horizontal
// miss, the start direction carried along it, tries first; a start it does not solve within a
// few shots goes through the bracketing iteration from the same start.
void CABFIX(const int32_t* segtab, int32_t nsgdim, const float* crstab, int32_t ncrdim,
            int32_t nnel, int32_t nseg, const int32_t* ishctl, const float* rshctl,
            int32_t* ilnctl, float* rlnctl, int32_t ncrs, int32_t nbpdim, int32_t nbtdim,
            const void* unused14, const int32_t* buoynp, const float* buoytb,
            const int32_t* linseg, int32_t nmlseg, const float* vcur, const float* zcur,
            int32_t ncur, float smslin, float* nodcor, const void* unused24, const float* eatab,
            const int32_t* crsptr, const float* bndcor, const float* slgth, float* nodten,
            float* nodang, int32_t iprint, int32_t iout, int32_t& ierr);

}  // namespace vork
