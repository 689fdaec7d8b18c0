// The coupling records' words against the layouts as the data model numbers them (words from
// 1, n the points of a characteristic): the readers and the laws both go through these names,
// so a wrong name would pass every reader and law test alike.
#include <gtest/gtest.h>

#include <cstdint>

#include "frame/coupling_records.h"
#include "frame/system_records.h"

namespace vork {
namespace {

// One row of a comparison: the label printed on failure, the number the code's constant or helper
// gives, and the number the layout gives. Both numbers count from 1. Write the layout number from
// the layout itself; copied from the constant, the row would compare a value with itself.
struct Word {
  const char* what;
  int32_t name, layout;
};

// Integer words are fixed positions, so plain numbers are enough here. Many positions carry more
// than one name: word 20 is INTPOC, NEL, the master branch and the ratchet's locked word, so equal
// numbers in the table are no mistake.
TEST(CouplingRecords, IntegerWordsAsTheLayoutNumbersThem) {
  // Names that sound alike can still differ by kind: the HLA names of the ends are words 33 and 34
  // for a wire but 31 and 32 for a lift line, where word 31 of a wire is NGUIDE. The branch-point
  // rows reuse 5 to 7, which the coupling rows give to ICTYPE, IRSTRT and CHBDY1.
  const Word words[] = {
      {"ICTYPE", kCouplingType, 5},          {"IRSTRT", kCouplingDataStart, 6},
      {"CHBDY1", kCouplingBody1, 7},         {"CHBDY2", kCouplingBody2, 11},
      {"end-1 body", kCouplingEnd1Body, 15}, {"end-2 body", kCouplingEnd2Body, 16},
      {"NPT", kCouplingPoints, 17},          {"ratchet kind", kRatchetKind, 17},
      {"IFMOCO", kCouplingFailureMode, 18},  {"active", kCouplingActive, 19},
      {"INTPOC", kFixedInterpolation, 20},   {"IMETH", kFixedInitMethod, 21},
      {"NEL", kLineElements, 20},            {"IACC", kLineAccelerations, 21},
      {"wire unused", kWireUnusedFlag, 22},  {"IREST", kWireRestoring, 23},
      {"EHLA", kCouplingHlaExport, 24},      {"HLACON1", kWireEnd1Hla, 25},
      {"HLACON2", kWireEnd2Hla, 26},         {"IENDS1", kCouplingEnd1State, 27},
      {"IENDS2", kCouplingEnd2State, 28},    {"ICPNT1", kCouplingPoint1, 29},
      {"ICPNT2", kCouplingPoint2, 30},       {"NGUIDE", kWireGuides, 31},
      {"wire IHLCN1", kWireEnd1HlaName, 33}, {"wire IHLCN2", kWireEnd2HlaName, 34},
      {"lift IHLCN1", kLiftEnd1HlaName, 31}, {"lift IHLCN2", kLiftEnd2HlaName, 32},
      {"master branch", kBranchMaster, 20},  {"ratchet locked", kRatchetLocked, 20},
      {"NAXD", kConeStations, 22},
      {"branch-point wires", kBranchPointWires, 5},
      {"branch-point checked", kBranchPointChecked, 6},
      {"branch-point couplings", kBranchPointCouplings, 7},
  };
  // The label is streamed because a number shared by several kinds would not tell which row
  // failed; an expectation lets the remaining rows run after a mismatch.
  for (const Word& w : words) EXPECT_EQ(w.name, w.layout) << w.what;
}

// Unlike the integer words, some real positions depend on the size of a characteristic, so helpers
// compute them and the table repeats the layout's formula beside each call. The remaining rows are
// fixed positions, counted from 1 like the others.
TEST(CouplingRecords, RealWordsAsTheLayoutNumbersThem) {
  // The sizes differ from one another so that mixing up m and k shows: AMY is expected at 15 + 3 +
  // 36 = 54, while swapped arguments would expect 55.
  constexpr int32_t n = 5, m = 4, k = 3;  // points; cone: points per station, stations
  // The lengths tie the blocks together. For n = 5 the fixed elongation's characteristic takes
  // words 15 to 29, and its four working columns of n + 3 = 8 words start at 30, 38, 46 and 54, so
  // the last ends at 61 = 7 n + 26. The fender's tail starts at 38, right after the 15 words from
  // 23. The cone's last row adds k - 1 slopes and takes one off to name the last slope rather than
  // the word after it: 60 for m = 4 and k = 3.
  const Word words[] = {
      // Fixed elongation: length 7 n + 26.
      {"FTIME", kFailTime, 1}, {"BTENS", kFailForce, 2}, {"EXP", kFixedExponent, 3},
      {"fixed end 2", kFixedEnd2, 7}, {"VEMIC", kFixedMinVelocity, 14},
      {"distances", kFixedCharacteristic, 15},
      {"extended distances", fixed_working_column(n, kColumnDistance), 15 + 3 * n},
      {"extended forces", fixed_working_column(n, kColumnForce), 18 + 4 * n},
      {"extended damping", fixed_working_column(n, kColumnDamping), 21 + 5 * n},
      {"strokes", fixed_working_column(n, kColumnStroke), 24 + 6 * n},
      {"fixed length", fixed_elongation_words(n), 7 * n + 26},
      // Simple wire: length 2 NGUIDE + 20.
      {"wire end 2", kWireEnd2, 6}, {"EA", kWireEa, 13}, {"DAMPSW", kWireDamping, 14},
      {"RLEN", kWireLength, 15}, {"FLEXC", kWireFlexibility, 16}, {"-1.0", kWireMarker, 17},
      {"wire unused", kWireUnused, 18}, {"guides", kWireGuidePairs, 21},
      // Multiple-wire branch: length 17.
      {"branch end", kBranchEnd, 3}, {"branch EA", kBranchEa, 10},
      {"DAMPMW", kBranchDamping, 11}, {"branch RLEN", kBranchLength, 12},
      {"branch FLEXC", kBranchFlexibility, 13}, {"branch -1.0", kBranchMarker, 14},
      {"branch history end", kBranchDampingForce, 17},
      // Lift line and external coupling: length 29.
      {"DIA", kLineDiameter, 17}, {"EMOD", kLineModulus, 18}, {"EMFACT", kLineModulusFactor, 19},
      {"line RLEN", kLineLength, 20}, {"line FLEXC", kLineFlexibility, 21},
      {"line DAMPSW", kLineDamping, 22}, {"UWIA", kLineWeight, 23},
      {"WATFAC", kLineWaterFactor, 24}, {"CDN", kLineNormalDrag, 25}, {"CDL", kLineAxialDrag, 26},
      {"line length", kLineDampingTerm, 29},
      // Fender: length 3 n + 54, Q = 3 n + 23.
      {"EXPD", kFenderExponent, 3}, {"XF1", kFenderBodyPoint, 4}, {"XP2", kFenderPlanePoint, 7},
      {"VEMIN", kFenderMinVelocity, 22}, {"fender distances", kFenderCharacteristic, 23},
      {"DYFRIC", fender_tail(n, kFenderDynamicFriction), 3 * n + 23},
      {"STFRIC", fender_tail(n, kFenderStaticFriction), 3 * n + 24},
      {"STIFF", fender_tail(n, kFenderStiffness), 3 * n + 25},
      {"normal", fender_tail(n, kFenderNormal), 3 * n + 26},
      {"roller axis", fender_tail(n, kFenderRollerAxis), 3 * n + 29},
      {"UVX", fender_tail(n, kFenderPlaneX), 3 * n + 47},
      {"plane y", fender_tail(n, kFenderPlaneY), 3 * n + 50},
      {"XDIM/2", fender_tail(n, kFenderHalfX), 3 * n + 53},
      {"YDIM/2", fender_tail(n, kFenderHalfY), 3 * n + 54},
      // Bumper: length 3 n + 28.
      {"XA1", kBumperA1, 4}, {"XA2", kBumperA2, 7}, {"XB1", kBumperB1, 10}, {"XB2", kBumperB2, 13},
      {"bumper VEMIN", kBumperMinVelocity, 28}, {"bumper distances", kBumperCharacteristic, 29},
      // Docking cone: length 3 m k + 2 k + 18.
      {"cone VEMIC", kConeMinVelocity, 14}, {"radial distances", kConeCharacteristic, 15},
      {"AMY", cone_tail(m, k) + kConeFriction, 15 + k + 3 * m * k},
      {"RADMAX", cone_tail(m, k) + kConeRadius, 16 + k + 3 * m * k},
      {"DV1", cone_tail(m, k) + kConeDirection, 17 + k + 3 * m * k},
      {"cone length", cone_tail(m, k) + kConeSlopes + (k - 1) - 1, 3 * m * k + 2 * k + 18},
      // Ratchet: length 25.
      {"RFMIN", kRatchetMinForce, 13}, {"RSTIFF", kRatchetStiffness, 14},
      {"RDAMP", kRatchetDamping, 15}, {"REXP", kRatchetExponent, 16},
      {"TSTART", kRatchetStart, 17}, {"ratchet state", kRatchetLength, 18},
      {"ratchet VEMIC", kRatchetMinVelocity, 21},
      // Moment coupling: length 20.
      {"DV1", kMomentAxis, 1}, {"RMOM0", kMomentInitial, 4}, {"RMOMK", kMomentStiffness, 5},
      {"CPOS", kMomentPositiveDamping, 6}, {"EXPOS", kMomentPositiveExponent, 7},
      {"CNEG", kMomentNegativeDamping, 8}, {"EXNEG", kMomentNegativeExponent, 9},
      {"moment state", kMomentRateBeforeLast, 10},
      // A guide point's reals (from the point's first real): w1 + 3 the hole radius, w1 + 4
      // its axis, w1 + 7, w1 + 10, w1 + 13, w1 + 16 the wire's working values.
      {"hole radius", kGuideRadius, 4}, {"hole axis", kGuideNormal, 5},
      {"guide position", kGuideGlobalPosition, 8}, {"global axis", kGuideGlobalNormal, 11},
      {"contact", kGuideContact, 14}, {"local contact", kGuideContactLocal, 17},
  };
  // A failure in a row with a helper can lie in the helper's formula or in the constant passed to
  // it; neighbouring rows using the same helper help to tell which, since a wrong formula would
  // normally shift several of them.
  for (const Word& w : words) EXPECT_EQ(w.name, w.layout) << w.what;
}

}  // namespace
}  // namespace vork
