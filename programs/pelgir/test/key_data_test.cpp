// The key data the program starts with, word by word as the system's key data layout numbers
// them, and the place of a body group's text that its text base word gives.
#include <gtest/gtest.h>

#include <string>

#include "core/packing.h"
#include "programs/pelgir/body_data.h"
#include "programs/pelgir/test/body_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;

TEST(KeyData, PresetsAtTheirWordsAndTheGroupTextAfterTheSystemTexts) {
  BodyFixture f;  // started on 16 May 2013, 11:51:00
  const int32_t* ikey = f.s.ikey();
  // IKEY(word) = value: system and body text blocks of 1250 words, the text array of
  // 600 + 300 + 10000 words, 14 file-name slots, body key records of 200 fixed words and 320 in
  // all, status records of 70, 10 positioning elements, specified and external forces, 30
  // thrusters, 10 couplings of 40 words, no joints, first-order entries of 16 words,
  // coupling-point records of 17, lifting surfaces of 10 words and 32-character names.
  const int32_t presets[][2] = {{13, 1250}, {14, 1250}, {15, 10900}, {20, 14},  {25, 200},
                                {27, 320},  {28, 70},   {45, 10},    {50, 10},  {54, 10},
                                {58, 10},   {59, 40},   {62, 0},     {74, 30},  {140, 16},
                                {153, 17},  {224, 10},  {225, 32}};
  for (const auto& p : presets) EXPECT_EQ(ikey[p[0] - 1], p[1]) << "IKEY(" << p[0] << ")";
  // The run's date and time in words 106 to 111, where a run that reads a system keeps its own;
  // words 100 to 105 stay free.
  const int32_t date[6] = {2013, 5, 16, 11, 51, 0};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(ikey[105 + k], date[k]) << "IKEY(" << 106 + k << ")";
    EXPECT_EQ(ikey[99 + k], 0) << "IKEY(" << 100 + k << ")";
  }
  // The mass group's text (character 180 of the body's texts) packed from word 1250 + 180 / 4 + 1
  // of the text array.
  f.s.store_text(kMassText, "MASS OF THE BARGE", "SECOND LINE");
  char text[60];
  UNPACK_TEXT_WORDS(FStr(text, 60), f.s.ktext() + 1250 + 45, 15);
  EXPECT_EQ(std::string(text, 17), "MASS OF THE BARGE");
  EXPECT_EQ(f.s.text_line(kMassText, 2).substr(0, 11), "SECOND LINE");
}

}  // namespace
}  // namespace vork::pelgir
