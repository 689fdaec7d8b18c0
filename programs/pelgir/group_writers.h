// The writers of the body data groups of the system description file: each writes the data
// lines of one group (after the group header that SYSUPB writes) on a unit, in the fixed-column
// layouts that the system-description reader reads back. Matrices (6 x 6, column by column) are
// written row by row; directions stored in radians are written in degrees; complex transfer
// functions as amplitude and phase [deg]. Description lines come from the group's KTEXT slot,
// two lines of 60 characters (`desc` points at the slot's first word, 15 words a line).
#pragma once

#include <cstdint>

namespace vork::pelgir {

void WRITE_LOCATION_GROUP(const float* rloca, int32_t unit);
void WRITE_GEOMETRY_GROUP(const int32_t* kgeom1, const int32_t* kgeom2, const float* rgeom,
                          int32_t unit);
// kamda/ramda serve when RAINF is absent (kstat4 != 1) and the table is present (kstat46 1).
void WRITE_MASS_GROUP(const int32_t* desc, int32_t ibdtyp, const float* rcog, const float* rmass,
                      const float* rainf, int32_t kstat4, int32_t kstat58, int32_t ntdm,
                      const int32_t* ktdmas, const float* rtdmas, int32_t kstat46,
                      int32_t nfreq, int32_t npair, const int32_t* kamda, const float* ramda,
                      int32_t gravity, int32_t unit);
void WRITE_RETARDATION_GROUP(const int32_t* desc, const int32_t* kretf, const float* rretf,
                             int32_t nretf, int32_t unit);
void WRITE_STIFFNESS_GROUP(const int32_t* desc, const float* rstif, int32_t mode, int32_t unit);
void WRITE_LINEAR_DAMPING_GROUP(const int32_t* desc, const float* rldamp, int32_t unit);
void WRITE_QUADRATIC_DAMPING_GROUP(const int32_t* desc, const float* rqdamp, int32_t unit);
// The coefficient groups over direction, as WRITE_COEFFICIENT_GROUP's mode and PLCOEF's kind.
enum CoefficientGroup : int32_t {
  kWindCoefficientGroup = 1,              // table from R(3)
  kLinearCurrentCoefficientGroup = 2,     // from R(1)
  kQuadraticCurrentCoefficientGroup = 3,  // from R(4)
};
// mode: the CoefficientGroup.
void WRITE_COEFFICIENT_GROUP(int32_t mode, const int32_t* desc, const float* r, int32_t n,
                             int32_t symmetry, int32_t unit);
// What WRITE_TRANSFER_FUNCTION_GROUP writes.
enum TransferFunctionMode : int32_t {
  kWaveForceFunctions = 1,
  kMotionFunctions = 2,
  // The vessel part of the RAO file for the sister program (rotations divided by the wave number
  // at `depth`; lpu gets the wave-number warnings).
  kVesselRaoFunctions = 3,
};
// mode: the TransferFunctionMode. start: the six DOF start words (above 0: present).
void WRITE_TRANSFER_FUNCTION_GROUP(int32_t mode, const int32_t* desc, const float* table,
                                   int32_t ndir, int32_t nfreq, const int32_t* start,
                                   int32_t symmetry, float grav, float depth, int32_t unit,
                                   int32_t lpu = 0);
// status: the six per-DOF status words (above 0: written).
void WRITE_DRIFT_GROUP(const int32_t* desc, const float* rwadrf, int32_t ndir, int32_t nfreq,
                       const int32_t* start, int32_t symmetry, const int32_t* status,
                       int32_t unit);
void WRITE_DRIFT_DAMPING_SIMPLE(const int32_t* desc, const float* rwdams, int32_t nwadd, int32_t p,
                                int32_t icof, int32_t unit);
void WRITE_DRIFT_DAMPING_NEWMAN(const int32_t* desc, const float* rwdamn, int32_t ndir,
                                int32_t nfreq, int32_t symmetry, const int32_t* start,
                                int32_t icof, int32_t unit);
void WRITE_QTF_GROUP(const int32_t* desc, const float* rqtf, int32_t ndir1, int32_t ndir2,
                     int32_t nfreq1, int32_t nfreq2, const float* rqtfx, int32_t kstat57,
                     int32_t ncring, int32_t nvalues, const int32_t* kbody,
                     const int32_t* kstat, int32_t unit);

// Whether two catenary lines (their integer and real records) have one characteristic: the
// same type, table sizes and the words that the reader copies from the first line naming a
// characteristic to the others.
void SAME_LINE_CHARACTERISTICS(const int32_t* ka, const float* ra, const int32_t* kb,
                               const float* rb, bool& same);
// The characteristic number of each of the n elements (0 for an element that is no catenary
// line) in the order the distinct characteristics first occur, and first[e] 1 for the one line
// of each number whose characteristic is written.
void NUMBER_LINE_CHARACTERISTICS(const int32_t* const* ks, const float* const* rs, int32_t n,
                                 int32_t* lichar, int32_t* first);

// The positioning group from the reader's records that the body carries: the description
// lines of slot 1860, the force-elongation elements, the berthing fenders and the bumpers, the
// catenary system (its lines, their distinct characteristics and the buoys), the thrusters and
// the dynamic positioning system with its controller's sub-group. Element e's records start at
// the words KBODY(nfixbd + e) of KPOSEL and KBODY(nfixbd + maxelm + e) of RPOSEL. Docking cones,
// line-dynamics and finite-element lines, lifting surfaces (a count in KBODY(155)) and DP kinds
// whose names, libraries or waypoints the body does not hold are refused (IERR -1, a line naming
// them) before a line is written.
// The thrusters of the body: thruster t's records start at the words KBODY(base + t) of KTHRUS
// and KBODY(base + maxthr + t) of RTHRUS (base = 2 IKEY(45) + IKEY(25), maxthr = IKEY(74)).
struct ThrusterTables {
  const int32_t* kthr = nullptr;
  int32_t kthr_words = 0;
  const float* rthr = nullptr;
  int32_t rthr_words = 0;
  int32_t nthr = 0, base = 0, maxthr = 0;
};
// The DP records from their first words (KDYNP at KBODY(72) of array 43, RDYNP at KBODY(73) of
// array 44) with the words that follow them, and the description words of slot 1980.
struct DpTables {
  const int32_t* kdyn = nullptr;
  int32_t kdyn_words = 0;
  const float* rdyn = nullptr;
  int32_t rdyn_words = 0;
  const int32_t* desc = nullptr;
};
// The export names (120 characters, 30 words each) of the body's thrusters, then of its
// positioning elements, one line per thruster and per element in their order; needed only for
// those exported to the federation (EHLA 1).
struct PositioningNames {
  const int32_t* words = nullptr;
  int32_t lines = 0;
};
void WRPOS(const int32_t* desc, const int32_t* kbody, int32_t kbody_words, int32_t maxelm,
           int32_t nfixbd, const int32_t* kposel, int32_t kposel_words, const float* rposel,
           int32_t rposel_words, int32_t nelem, int32_t kstat36, const ThrusterTables& thrusters,
           int32_t kstat42, const DpTables& dp, int32_t kstat37, const PositioningNames& names,
           int32_t unit, int32_t lpu, int32_t& ierr);

}  // namespace vork::pelgir
