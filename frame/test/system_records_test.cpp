// The record views against worked examples of the stored layouts.
#include "frame/system_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace vork {
namespace {

// Key data: the words are those of the layout, and the body-record sections follow from the
// maxima: MAXELM 3, MAXTHR 2, MAXSPF 2, three couplings, MAXXFO 1 give sections C from word
// 207, E after word 210, G after word 214, H after word 217 and NIKBDY
// 200 + 2 (2 + 2 + 3) + 3 x 1 + 0 + 3 = 220.
TEST(SystemRecords, KeyDataWordsAndBodyRecordSections) {
  std::vector<int32_t> ikey(kKeyWords, 0);
  const KeyData<int32_t> key(ikey.data());
  ikey[44] = 3;  // word 45
  ikey[73] = 2;  // word 74
  ikey[49] = 2;  // word 50
  ikey[57] = 3;  // word 58
  ikey[53] = 1;  // word 54
  ikey[25] = 2;  // word 26
  EXPECT_EQ(key[kMaxelm], 3);
  EXPECT_EQ(key.bodies(), 2);
  EXPECT_EQ(key.section_a_start(), 201);
  EXPECT_EQ(key.section_b_start(), 204);
  EXPECT_EQ(key.section_c_start(), 207);
  EXPECT_EQ(key.section_d_start(), 209);
  EXPECT_EQ(key.spec_force_base(), 210);
  EXPECT_EQ(key.coupling_base(), 214);
  EXPECT_EQ(key.ext_force_base(), 217);
  EXPECT_EQ(key.sectioned_record_length(), 220);
  key[kNikbdy] = key.sectioned_record_length();
  EXPECT_EQ(ikey[26], 220);

  // No positioning, forces or couplings: the record is its fixed part.
  std::vector<int32_t> bare(kKeyWords, 0);
  EXPECT_EQ(KeyData<const int32_t>(bare.data()).sectioned_record_length(), 200);

  // Text blocks of 1250 words after the 1250-word system block: body 2 starts at word 2501,
  // the force and coupling lines of two bodies after word 3750.
  ikey[12] = ikey[13] = 1250;
  EXPECT_EQ(key.body_text_start(2), 2501);
  EXPECT_EQ(key.text_base(), 3750);
}

// Slot k of IPDMS is the start of array k.
TEST(SystemRecords, ArraySlotKIsWordK) {
  std::vector<int32_t> ipdms(1000, 0);
  ArraySlots<int32_t> slots(ipdms.data());
  slots[kIkbdy] = 4711;
  slots.slot(153) = 12;
  EXPECT_EQ(ipdms[19], 4711);
  EXPECT_EQ(ArraySlots<const int32_t>(ipdms.data())[kDpOnArray], 12);
}

// Two bodies of 260 words: body 2's record is words 261 to 520 of array 20, its pointer word 9
// is word 269; body 2's status words start at word 71 of array 21; its element force index at
// word 8 of array 151.
TEST(SystemRecords, SecondBodyOfTwo) {
  std::vector<int32_t> array20(520);
  for (int32_t w = 1; w <= 520; ++w) array20[w - 1] = w;
  const BodyKeyRecord<const int32_t> body2(array20.data(), 260, 2);
  EXPECT_EQ(body2.word(1), 261);
  EXPECT_EQ(body2.word(260), 520);
  EXPECT_EQ(body2[kGravityFlag], 269);
  EXPECT_EQ(body2[kBodyType], 265);

  std::vector<int32_t> array21(140);
  for (int32_t w = 1; w <= 140; ++w) array21[w - 1] = w;
  EXPECT_EQ(BodyGroupStatus<int32_t>(array21.data(), kBodyStatusWords, 2)[kLocationStatus], 71);

  std::vector<int32_t> array151(14);
  for (int32_t w = 1; w <= 14; ++w) array151[w - 1] = w;
  const ElementForceIndex<int32_t> index2(array151.data(), 2);
  EXPECT_EQ(index2[kForceRecordStart], 8);
  EXPECT_EQ(index2[kExtForceElements], 14);
}

// The body-record and status words that the input program's importers, menus and writer set,
// at their numbers in the body key record and the status record, so that the system programs
// find them where the input program left them.
TEST(SystemRecords, WordsOfTheInputProgramsBody) {
  struct WordAt {
    int32_t word, number;
  };
  const WordAt kBodyWords[] = {
      {kGravityFlag, 9},           {kStiffnessModel, 14},       {kWaveForceDirs, 34},
      {kWaveForceFreqs, 35},       {kWaveForceStart, 36},       {kWaveForcePointers, 37},
      {kMotionDirs, 43},           {kMotionFreqs, 44},          {kMotionStart, 45},
      {kMotionPointers, 46},       {kWindDirs, 52},             {kLinCurrentDirs, 54},
      {kQuadCurrentDirs, 56},      {kDriftDampingSymmetry, 58}, {kDriftForceDirs, 59},
      {kDriftForceFreqs, 60},      {kDriftForceStart, 61},      {kDriftForcePointers, 62},
      {kRetardationElements, 78},  {kDriftDampingPeriods, 85},  {kDriftDampingStart, 86},
      {kAmdaFreqs, 87},            {kAmdaPairs, 88},            {kAmdaIndexStart, 89},
      {kAmdaStart, 90},            {kWaveForceSymmetry, 95},    {kMotionSymmetry, 96},
      {kDriftForceSymmetry, 97},   {kLinCurrentSymmetry, 98},   {kQuadCurrentSymmetry, 99},
      {kQtfStart, 102},            {kQtfPointers, 103},         {kQtfFreqs, 109},
      {kQtfFreqs2, 110},           {kQtfDirections, 111},       {kQtfDirections2, 112},
      {kQtfModelCode, 113},        {kQtfSymmetryCode, 114},     {kDriftDamping2Dirs, 117},
      {kDriftDamping2Freqs, 118},  {kDriftDamping2Start, 119},  {kDriftDamping2Pointers, 120},
      {kTimeMassCountOfBody, 133}, {kQtfColumnCount, 135},      {kQtfColumnReals, 136},
  };
  const WordAt kStatusWords[] = {
      {kGeometryStatus, 2},    {kQuadDampingStatus, 8}, {kWaveForceStatus, 9},
      {kMotionStatus, 16},     {kLinCurrentStatus, 24}, {kQuadCurrentStatus, 25},
      {kDriftForceStatus, 27}, {kRollTankStatus, 34},   {kSmallBodyStatus, 35},
      {kSpecForceStatus, 40},  {kExtForceStatus, 41},   {kDistElementStatus, 43},
      {kExtForce2Status, 45},  {kAmdaStatus, 46},       {kDiffWaveStatus, 56},
      {kQtfColumnStatus, 57},
  };
  for (const auto& w : kBodyWords) EXPECT_EQ(w.word, w.number) << "body word " << w.number;
  for (const auto& w : kStatusWords) EXPECT_EQ(w.word, w.number) << "status word " << w.number;
}

// A catenary line of type 4 with 2 segments in a system of 1 buoy: 4 x 2 + 32 + 1 = 41 integer
// words, the buoy count in word 12, the profile switch in word 4 NSEG + 16 + NB = 25; the fairlead
// in real words 9-11 and the anchor in 12-14. The view that reads the buoy count from the record
// finds the switch; a failing line breaks from FTIME (word 1) on, above BTENS (word 2).
TEST(SystemRecords, CatenaryLineReadByItsView) {
  std::vector<int32_t> k(41, 0);
  std::vector<float> r(20, 0.0f);
  k[0] = 4, k[1] = 1, k[2] = 1, k[9] = 2, k[11] = 1, k[24] = 1;
  for (int32_t i = 0; i < 6; ++i) r[8 + i] = 10.0f * static_cast<float>(i + 1);
  r[0] = 10.0f, r[1] = 100.0f;
  const CatenaryLineRecord<int32_t> line = catenary_line(k.data(), r.data());
  EXPECT_EQ(line.buoy_count(), 1);
  EXPECT_EQ(line.profile_switch(), 1);
  const CatenaryLineRecord<const int32_t> read = line;
  EXPECT_EQ(read.ints(), k.data());
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_FLOAT_EQ(read.fairlead(c), 10.0f * static_cast<float>(c + 1));
    EXPECT_FLOAT_EQ(read.anchor(c), 10.0f * static_cast<float>(c + 4));
  }
  const struct {
    double time, tension;
    bool breaks;
  } cases[] = {{9.99, 200.0, false}, {10.0, 100.0, false}, {10.0, 100.5, true}, {50.0, 1e6, true}};
  for (const auto& c : cases)
    EXPECT_EQ(line.breaks(c.time, c.tension), c.breaks) << c.time << " " << c.tension;
  EXPECT_FALSE(line.has_failed());
  k[2] = 0;
  EXPECT_TRUE(line.has_failed());
  k[1] = 0;  // a line that cannot fail neither breaks nor is ever failed
  EXPECT_FALSE(line.has_failed());
  EXPECT_FALSE(line.breaks(50.0, 1e6));
}

// Coupling point 2 of records of 27 words (IKEY 153) begins at word 28; its reals at its first
// real word, 20: element 19 of array 158. With N = 2 run intervals the equipment block is at the
// point's real word 13 + 3 N = 19, element 19 + 18 = 37.
TEST(SystemRecords, CouplingPointRealsAndEquipmentBlock) {
  std::vector<int32_t> points(3 * kCouplingPointRecordWords, 0);
  std::vector<float> reals(80, 0.0f);
  points[27 + kPointDataStart - 1] = 20;
  points[27 + kPointRunIntervals - 1] = 2;
  points[27 + kPointType - 1] = kGuidePoint;
  const CouplingPointRecord<int32_t> point(points.data(), kCouplingPointRecordWords, 2);
  EXPECT_EQ(point.data(), points.data() + 27);
  EXPECT_EQ(CouplingPointRecord<int32_t>(points.data(), 2).data(), point.data());
  EXPECT_EQ(CouplingPointRecord<int32_t>(points.data(), 30, 2).data(), points.data() + 30);
  EXPECT_EQ(point.reals_in(reals.data()), reals.data() + 19);
  EXPECT_EQ(point_equipment_block(point, reals.data()), reals.data() + 37);
  EXPECT_TRUE(point.is_guide());
  EXPECT_FALSE(point.has_winch());
  points[27 + kPointWinch - 1] = kPredefinedRunning;
  EXPECT_TRUE(point.has_winch());
}

// A small body whose table starts at word 5 of array 40, with 3 depths, soil model 2, 4 soil
// force and 6 capacity depths, measured from the seabed (IDREF 2): body words 69, 70, 90-93.
// Without its group (status word 35) or without the array there is none.
TEST(SystemRecords, SmallBodyReadByItsView) {
  std::vector<int32_t> body(160, 0), status(60, 0);
  std::vector<float> table(60, 0.0f);
  body[68] = 3, body[69] = 5, body[89] = 2, body[90] = 4, body[91] = 6, body[92] = 2;
  table[4] = 7.5f;  // its volume, word 1
  const BodyKeyRecord<const int32_t> b(body.data(), 160, 1);
  const BodyGroupStatus<const int32_t> st(status.data(), 60, 1);
  EXPECT_FALSE(small_body(st, b, table.data()));
  status[34] = 1;
  EXPECT_TRUE(has_small_body(st));
  EXPECT_FALSE(small_body(st, b, static_cast<float*>(nullptr)));
  const SmallBodyTable<float> sb = small_body(st, b, table.data());
  ASSERT_TRUE(sb);
  EXPECT_EQ(sb.table, table.data() + 4);
  EXPECT_FLOAT_EQ(sb[kSbVolume], 7.5f);
  EXPECT_EQ(sb.depths, 3);
  EXPECT_EQ(sb.soil_model, 2);
  EXPECT_EQ(sb.soil_force_depths, 4);
  EXPECT_EQ(sb.soil_capacity_depths, 6);
  EXPECT_EQ(sb.depth_reference, 2);
}

// Positioning forces come from elements (word 71), thrusters (80) or lifting surfaces (155).
TEST(SystemRecords, ABodyHasPositioningByAnyOfItsThreeCounts) {
  for (const int32_t word : {71, 80, 155}) {
    std::vector<int32_t> body(160, 0);
    const BodyKeyRecord<const int32_t> b(body.data(), 160, 1);
    EXPECT_FALSE(has_positioning(b));
    body[word - 1] = 1;
    EXPECT_TRUE(has_positioning(b)) << "word " << word;
  }
}

}  // namespace
}  // namespace vork
