// The three-dimensional cable finite-element model of mooring and general lines: two-node elastic
// catenary elements, their distributed loads from weight, buoyancy and current, lumped node
// bodies, a linear normal bottom spring, non-linear springs from force curves, and the
// incremental-iterative static solution with the system matrix in band storage (solved by
// BANSOL) or in skyline storage (assembled by ADDEM/ADDEV and solved by SKYSOL). The two storage
// forms share one implementation; the skyline form applies no specified forces and no node
// bodies, and it assembles bottom contact and springs as one-node elements of its own.
//
// Units: lengths [L], forces [F], loads per unit length [F/L], EA [F], drag coefficients
// [F T**2/L**3] (force per unit length per velocity squared). Frame: global axes, z up, the sea
// surface at z = 0. Every array belongs to the caller and is addressed from 1 in the word
// numbering of the comments (element k of a pointer p is p[k-1]). Nothing here allocates except
// the drivers that say so.
#pragma once

#include <cstdint>

namespace vork {

// ---------------------------------------------------------------- the model

// Current modes of a cable model (lcur).
enum CableCurrentMode : int32_t {
  kCableCurrentPerNode = -1,  // one velocity per node (ncur = nnod)
  kCableNoCurrent = 0,
  kCableCurrentProfile2 = 1,  // horizontal profile over depth levels
  kCableCurrentProfile3 = 2,  // three-component profile over depth levels
};

// Bottom values (9 singles; general lines hand 12 and the first 9 mean the same).
enum CableBottomValue : int32_t {
  kBotPointX = 1, kBotPointY = 2, kBotPointZ = 3,     // a point of the bottom plane [L]
  kBotNormalX = 4, kBotNormalY = 5, kBotNormalZ = 6,  // its normal (any length)
  kBotStiffness = 7,   // normal spring stiffness per unit penetration [F/L]
  kBotProximity = 8,   // normal load reduction factor / bottom proximity value [L]
  kBotClutch = 9,      // clutch distance [L]
};

// The arrays of one cable finite-element model (CableFeModel). The band form numbers the
// degrees of freedom by `eqn` (EQNUMB), the skyline form by the MEQN of PRASS; in both a
// positive entry is the unknown of the degree of freedom 3(node-1)+component.
struct CableFeModel {
  int32_t nel = 0, nnod = 0, ndof = 0, neq = 0;
  const int32_t* conn = nullptr;    // 2 per cable element: end node 1, end node 2
  const int32_t* icrsmt = nullptr;  // cross-section type per element
  const float* eleng = nullptr;     // unstretched length per element [L]
  const float* ea = nullptr;        // axial stiffness per cross-section type [F]
  const float* crs = nullptr;       // cross-section table: w, b, cdn, cdt, ... per type
  int32_t ld = 6;                   // leading dimension of crs
  double* x = nullptr;              // 3 per node, updated in place [L]
  const int32_t* dofcode = nullptr; // 3 per node, 0 free, 1 fixed, for the echo (null: none)
  const int32_t* eqn = nullptr;     // 3 per node: equation number, 0 or negative: none
  float* q = nullptr;               // 3 per element: distributed load [F/L]
  double* fend = nullptr;           // 6 per element: Fx1 Fy1 Fz1 Fx2 Fy2 Fz2 on the element [F]
  // Springs: per spring its global degree of freedom, spring type and (skyline) element number.
  int32_t nspri = 0, spri_words = 2;
  const int32_t* spri = nullptr;
  int32_t nsprit = 0;
  const int32_t* sprit = nullptr;  // 2 per type: points nsp, start of its curve in sprcur
  const double* sprcur = nullptr;  // per curve: nsp forces [F] then nsp coordinates [L]
  // Lumped node bodies (band form only): node and type; type: w, b [F], cd [F T**2/L**2].
  int32_t nbody = 0, nbtyp = 0;
  const int32_t* body = nullptr;
  const float* btyp = nullptr;
  // Specified forces (band form only).
  int32_t nforc = 0;
  const int32_t* fdof = nullptr;
  const double* fval = nullptr;
  // Current.
  int32_t ncur = 0, lcur = kCableNoCurrent;
  const float* cux = nullptr;
  const float* cuy = nullptr;
  const float* cuz = nullptr;
  const float* curlev = nullptr;
  // Bottom: code 0 none, 1 contact with the flags as they are, 2 re-flagged per increment,
  // 3 two load cases, the second after flagging.
  int32_t ibot = 0;
  const float* bot = nullptr;       // the bottom values above
  // Skyline form: the bottom element of each node (element numbers; nbotel entries).
  int32_t nbotel = 0;
  const int32_t* botel = nullptr;
};

// The system matrix and its vectors: band (neq x mb by columns, column 1 the diagonal, column k
// the term (i, i+k-1)) or skyline (the equation-system description of PRASS).
struct CableMatrix {
  bool skyline = false;
  int32_t mb = 0;            // band width
  double* a = nullptr;       // band or skyline storage
  int64_t length = 0;        // stored terms (band: neq*mb; skyline: MPAR(12))
  // Skyline description (qob/solvers.h).
  const int32_t* mpar = nullptr;
  const int32_t* madof = nullptr;
  const int32_t* mpmnpc = nullptr;
  const int32_t* mmnpc = nullptr;
  const int32_t* mpmceq = nullptr;
  const int32_t* mmceq = nullptr;
  const int32_t* msky = nullptr;
  const double* ttcc = nullptr;  // one value per degree of freedom (zeros)
  int32_t* meqlst = nullptr;     // work list, at least 6 words
  // Vectors of neq values: the load vector (the correction after a solve), the initial load
  // vector of the increments and the out-of-balance load of the start configuration.
  double* rhs = nullptr;
  double* rhs0 = nullptr;
  double* unbal = nullptr;
};

// The iteration parameters of one load increment.
struct CableSolverControl {
  int32_t maxit = 100;  // in: limit; out: passes used
  int32_t idiag = 0;    // 1: artificial diagonal stiffness
  int32_t ipred = 3;
  float cofac = 0, vafac = 0, pred = 0;
  float astif = -1;     // in/out: 0 or less derives it from the first pass
  int32_t inorm = 3;    // 1 sum of |.|, 2 Euclidean, other largest |.|
  int32_t icon = 1;     // 1 displacement norm, other force norm
  float tolnor = 1e-4f;
  float relacc = 1e-16f;
  int32_t iprint = 0;
};

// The load-modification inputs of the iteration.
struct CableLoadModification {
  int32_t on = 0;            // load-modification switch
  const int32_t* flags = nullptr;  // per element, LOADMOD acts on flags above 0
  float factor = 1.0f;       // lump factor
};

// ---------------------------------------------------------------- loads, bottom, springs

// Current at depth z from a two-component (uz = 0) or three-component profile of n levels.
void CURPR2(const float* cux, const float* cuy, const float* lev, int32_t n, float z, float& ux,
            float& uy);
void CURPR3(const float* cux, const float* cuy, const float* cuz, const float* lev, int32_t n,
            float z, float& ux, float& uy, float& uz);
// Distributed load of one element from its end coordinates, w, b, cdn, cdt and current u.
void ELMLOD(const float* x1, const float* x2, float w, float b, float cdn, float cdt,
            const float* u, float* q);
// Distributed load of every element of the model into model.q.
void CABLOD(CableFeModel& m);
// Signed distance of (x, y, z) from the plane a x + b y + c z + d = 0.
double PLNDST(double a, double b, double c, double d, double x, double y, double z);
// k n n^T (3 x 3 by columns) for one node; for two nodes the 6 x 6 [[K, -K], [-K, K]].
void NNTMAT(const double* n, double k, int32_t nodes, double* out);
// Element flags near the bottom: contact when a node's signed distance is at most `threshold`;
// flags 0 and 1 become 1 when either end node is in contact, else 0; other values are kept.
void BOTFLG(int32_t nnod, int32_t nel, const int32_t* conn, const double* x, double a, double b,
            double c, double d, double threshold, int32_t* flags);
// The force and slope of a spring curve of nsp points at coordinate x.
void SPRFRC(const double* curve, int32_t nsp, double x, double& force, double& slope);
// Interval of x in a monotone table of n values: 0 below, n above.
int32_t BISECT(const double* t, int32_t n, double x);
void TABINT(const double* xt, const double* yt, int32_t n, double x, double& y, double& slope);
// (d1 - e^(x^p)) / (d1 - e), d1 = 1 - (e - 1) c / (1 - c), clipped to [0, 1].
double EXPSHP(double x, double p, double c);

// ---------------------------------------------------------------- the element

// Tension of a taut element of weight w per length from the elastic parabolic-sag cubic.
double TAUTEN(double w, double l0, double ea, double c);
// Spans (x, z) and end-2 forces of an elastic catenary from its end-1 forces (h, v).
void CATSPN(double q, double l0, double ea, double h, double v, double& x, double& z, double& h2,
            double& v2);
// Flexibility of the spans with respect to the end-1 forces.
void CATFLX(double q, double l0, double ea, double h, double v, double lx, double* f);
// The planar elastic catenary element: end forces (h1, v1, h2, v2) and (flag 1) the 2 x 2
// stiffness or (flag 2) flexibility k = [kxx, kxz, kzx, kzz]. Status -1 after 60 steps.
void LOCAFX(double q, double l0, double ea, double lx, double lz, double eps, int32_t flag,
            double& h1, double& v1, double& h2, double& v2, double* k, int32_t lpu,
            int32_t& ierr);
// One element in global axes: end forces f (6) and, when em is not null, the 6 x 6 tangent
// stiffness by columns. An element without load is a straight elastic bar.
void CAST3D(const double* x1, const double* x2, double l0, double ea, const float* q, double eps,
            double* f, double* em, int32_t lpu, int32_t& ierr);

// ---------------------------------------------------------------- the solver

// Band L D L^T factorisation and solution (op 1..5 as the band solver's operation codes; a code
// below 1 receives the number of negative pivots). Status -1 bad dimensions, -2 zero pivot,
// -3 loss of significance.
void BANSOL(double* a, double* b, double tol, int32_t n, int32_t mb, int32_t nrhs, int32_t lpu,
            int32_t& op, int32_t& ierr);
double BANDOT(const double* a, int32_t inca, const double* b, int32_t incb, int32_t n, double c,
              int32_t mode);
double VECNRM(const double* v, int32_t n, int32_t inorm);
double ASTFAC(int32_t it, int32_t maxit, int32_t ipred, double pred);
// Equation numbers from degree-of-freedom codes (0 free, 1 fixed, negative copied).
void EQNUMB(const int32_t* codes, int32_t ndof, int32_t* eqn, int32_t& neq, int32_t& nneg,
            int32_t& nfix);
// Band width over all elements of `npe` nodes with `ndpe` degrees of freedom per element.
void BANDWD(const int32_t* conn, int32_t nel, const int32_t* eqn, int32_t npe, int32_t ndpe,
            int32_t& mb);

// One equilibrium run of one load increment (band BCAFE3, skyline BCAFE3_2). `copy` 1 starts
// every pass from mat.rhs0. Status 0 converged, 1 not converged in maxit passes, -1 failure;
// ctl.maxit receives the passes used and ctl.astif the derived stiffness.
void BCAFE3(CableFeModel& m, CableMatrix& mat, CableSolverControl& ctl,
            const CableLoadModification& lm, int32_t copy, int32_t idump, int32_t lpu,
            int32_t& ierr);
inline void BCAFE3_2(CableFeModel& m, CableMatrix& mat, CableSolverControl& ctl,
                     const CableLoadModification& lm, int32_t copy, int32_t idump, int32_t lpu,
                     int32_t& ierr) {
  BCAFE3(m, mat, ctl, lm, copy, idump, lpu, ierr);
}

// One unformatted record: node coordinates (3 per node, double), element loads (3 per element,
// single) and element end forces (6 per element, double).
void write_cable_dump(const CableFeModel& m, int32_t unit);

// ---------------------------------------------------------------- the analysis driver

// The control of one analysis: per load case 3 integers (maxit, idiag, incmet), 5 reals (cofac,
// vafac, ipred, pred, astif) and 4 reals (ds, tolinc, dsmin, dsmax).
struct CableAnalysis {
  int32_t print_level = 0;
  int32_t ictl[6] = {100, 0, 2, 100, 0, 2};
  float rctl[10] = {0, 0, 3, 5, -1, 0, 0, 3, 5, -1};
  float inctl[8] = {0.05f, 0.001f, 0.01f, 0.25f, 0.05f, 0.001f, 0.01f, 0.25f};
  float relacc = 1e-16f;
  int32_t inorm = 3, icon = 1;
  float tolnor = 1e-4f;
  int32_t loadmod = 0;       // load-modification switch
  float lump = 1.0f;         // lump factor of LOADMOD
  int32_t* flags = nullptr;  // per element bottom-proximity flags (BOTFLG), read by LOADMOD
  int32_t idump = 0, dump_mode = 0;
  int32_t iconst = 0;        // constant-incrementation flag
  int32_t lpu = 0;           // unit of the messages, echo and increment lines (0 none)
};

// One load case: the increments of the load. count: increments (dump mode 1) or iterations
// (dump mode 2).
void CABSOL(CableFeModel& m, CableMatrix& mat, const CableAnalysis& an, int32_t lc,
            int32_t& count, int32_t& ierr);
// The whole analysis: current check, echo, one or two load cases, result tables.
void VORK_CASANA(CableFeModel& m, CableMatrix& mat, const CableAnalysis& an, int32_t& iterations,
                 int32_t& ierr);

// ---------------------------------------------------------------- echo and result tables

// The echo of the model (echo 1) and the generated input file (file 1) on unit lu.
void CABECH(const CableFeModel& m, const CableMatrix& mat, const CableAnalysis& an, int32_t echo,
            int32_t file, int32_t lu);
void NODPRT(int32_t nnod, const double* x, int32_t lu);
void EFOPRT(const double* fend, int32_t nel, int32_t lu);
void ELQPRT(const float* q, int32_t nel, int32_t lu);
void CABPRT(int32_t nel, const double* x, const double* fend, const float* q,
            const int32_t* conn, int32_t coords, int32_t forces, int32_t loads, int32_t lu);

// ---------------------------------------------------------------- general-line topology

// Node count of lines given by first and last element and compact end nodes.
void GLNCNT(int32_t nends, int32_t nlin, const int32_t* elrange, const int32_t* ends,
            int32_t& nnode, int32_t* fenode);
// Start coordinates on the straight chords: end positions `pend` (3 per compact end node),
// element lengths, per-line lengths; coordinates x out. Short lines are warned about on lpu.
void GLCOOR(int32_t nlin, const int32_t* elrange, const float* pend, const float* eleng,
            const int32_t* ends, const int32_t* elnodes, const int32_t* elstart,
            const float* linelen, double* x, int32_t lpu);

}  // namespace vork
