// Irregular wave conditions: spectrum and spreading codes, the spectrum blocks, the direction
// parameters and the numeric spectrum table.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/spectrum_codes.h"
#include "core/geometry.h"
#include "sysfil/test/environment_fixture.h"

namespace vork {
namespace {

using testing::EnvironmentRead;
using testing::first_words;
using testing::echo_line;
using testing::trace_at;

// Three text lines that stand ahead of the first group identifier in the card sets built here,
// including the one that breaks off inside the wave condition.
const std::string kTitles = "Sea states\nof the site\nfor the tests\n";
// A complete wind condition placed after the wave condition. Whether it gets counted shows if the
// reader left the wave condition at the right card.
const std::string kWind = "WIND SPEC\nW1\n1\n30 10 0.11 20\n";

// Builds one whole card set. `codes` is a single card without its line end: wind-sea spectrum,
// wind-sea spreading, swell spectrum, swell spreading. `sub_groups` must bring its own final
// newline, because the wind identifier is joined straight onto it and would otherwise run into the
// last card.
std::string condition(const std::string& codes, const std::string& sub_groups) {
  return kTitles + "IRRE WAVE SPEC\nSEA\n" + codes + "\n" + sub_groups + kWind;
}

// One card set with what both scans should make of it. `ierr1` and `ierr2` are the error codes of
// the first and second scan: minus the number of errors found, or -999 when the file ends too
// early. Errors in the codes card show in both scans, whereas a repeated sub-group or a bad
// direction count shows only in the second.
struct WaveCase {
  const char* what;
  std::string cards;
  int32_t ierr1, ierr2;
  // The first four entries are the codes in card order. Entry 5 is the frequency count of a
  // numeric spectrum, so it is 0 throughout these cases. Entry 8 is 1 only where a swell spectrum
  // is selected, and the last two are the direction counts of wind sea and swell.
  std::vector<int32_t> record;  // words 5 to 14 of the first record
  // Only as many words are compared as are listed here, so an empty list checks nothing of the
  // block.
  std::vector<float> wind_sea;  // the first words of array 61
  std::vector<std::string> printed;
  // This and the members below have defaults, so that a case can stop its initializer early; a
  // case that sets a later one must spell out those before it.
  std::vector<std::string> not_printed = {};
  // Whether the wind condition after it is read: a faulty card of codes ends the condition, and
  // its sub-group identifiers then end the environment group.
  bool wind_read = true;
  // False only for the case whose file has to stop inside the condition.
  bool end_card = true;
};

TEST(IrregularWaves, Conditions) {
  // Main direction 30 degrees, exponent 2 and 11 directions; the 11 comes back as the ninth entry
  // of `record`.
  const std::string dir = "WAVE DIRE PARA\n30 2 11\n";
  // Refused input can still be stored: ten directions give one error, yet the record holds 10.
  // Defaults appear in the block too. Code 23 with the card "4 9" yields 4, 9, 3.3, while "4 9 2"
  // replaces the 3.3 by 2. With spreading code 0 the card's exponent -1 and count 10 raise no
  // error and the count is stored as 1.
  const WaveCase cases[] = {
      {"JONSWAP of six parameters given only the peak frequency and alpha: the defaults of the "
       "other four",
       condition("21 1 0 0", "WAVE SPEC WIND\n0.6 0.0081\n" + dir), 0, 0,
       {21, 1, 0, 0, 0, 0, 1, 0, 11, 0},
       {0.6f, 0.0081f, 1.25f, 3.3f, 0.07f, 0.09f}, {}},
      {"JONSWAP of six parameters without alpha: its default 0 fails",
       condition("21 1 0 0", "WAVE SPEC WIND\n0.6\n" + dir), 0, -1,
       {21, 1, 0, 0, 0, 0, 1, 0, 11, 0}, {0.6f, 0.0f, 1.25f, 3.3f},
       {echo_line("SPECTRUM PARAMETER", "ALPHA", "")}},
      {"ten directions are an error", condition("23 1 0 0", "WAVE SPEC WIND\n4 9\nWAVE DIRE PARA\n0 2 10\n"),
       0, -1, {23, 1, 0, 0, 0, 0, 1, 0, 10, 0}, {4, 9, 3.3f},
       {echo_line("NUMBER OF DIRECTIONS WIND SEA", "NDIR1", " 10") + " *** ERROR"}},
      {"one direction is an error", condition("23 1 0 0", "WAVE SPEC WIND\n4 9\nWAVE DIRE PARA\n0 2 1\n"),
       0, -1, {23, 1, 0, 0, 0, 0, 1, 0, 1, 0}, {4, 9, 3.3f}, {}},
      {"three directions are accepted", condition("23 1 0 0", "WAVE SPEC WIND\n4 9\nWAVE DIRE PARA\n0 2 3\n"),
       0, 0, {23, 1, 0, 0, 0, 0, 1, 0, 3, 0}, {4, 9, 3.3f}, {}},
      {"unidirectional: one direction whatever the card says",
       condition("22 0 0 0", "WAVE SPEC WIND\n4 9\nWAVE DIRE PARA\n0 -1 10\n"), 0, 0,
       {22, 0, 0, 0, 0, 0, 1, 0, 1, 0}, {4, 9}, {}},
      {"a swell sub-group without a swell spectrum only warns",
       condition("22 1 0 0", "WAVE SPEC WIND\n4 9\nWAVE SPEC SWEL\n2 14\n" + dir), 0, 0,
       {22, 1, 0, 0, 0, 0, 1, 0, 11, 0}, {4, 9},
       {"\n \n *** WARNING, SWELL SPECTRUM PARAMETERS WILL NOT BE READ\n"}},
      {"missing direction parameters are reported at the end of the condition, in the second "
       "scan", condition("22 1 0 0", "WAVE SPEC WIND\n4 9\n"), 0, -1,
       {22, 1, 0, 0, 0, 0, 1, 0, 0, 0}, {4, 9},
       {"\n \n *** ERROR, DIRECTION PARAMETERS NOT FOUND\n"}},
      {"a swell spreading code of 5 with a swell spectrum",
       condition("22 1 11 5", "WAVE SPEC WIND\n4 9\nWAVE SPEC SWEL\n2\n" + dir + "180 2 5\n"), -1,
       -1, {22, 1, 11, 5, 0, 0, 1, 1, 11, 1}, {4, 9},
       {echo_line("SWELL SPREADING CODE", "IWADR2", "  5") + " *** ERROR"}},
      {"a swell spreading code of 5 without a swell spectrum is not looked at",
       condition("22 1 0 5", "WAVE SPEC WIND\n4 9\n" + dir), 0, 0,
       {22, 1, 0, 5, 0, 0, 1, 0, 11, 0}, {4, 9}, {}, {"IWADR2"}},
      {"sub-groups in any order: directions before the spectra",
       condition("23 1 12 1", "WAVE DIRE PARA\n30 2 11\n180 4 5\nWAVE SPEC SWEL\n2 14\n"
                              "WAVE SPEC WIND\n4 9 2\n"),
       0, 0, {23, 1, 12, 1, 0, 0, 1, 1, 11, 5}, {4, 9, 2}, {}},
      {"an illegal wind-sea spectrum code: an error in both scans; the condition ends",
       condition("25 1 0 0", "WAVE SPEC WIND\n4 9\n" + dir), -1, -1,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {},
       {echo_line("WIND SEA SPECTRUM CODE", "IWASP1", " 25") + " *** ERROR"}, {}, false},
      {"an illegal spreading code marks the swell code's line too",
       condition("22 2 0 0", "WAVE SPEC WIND\n4 9\n" + dir), -1, -1,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {},
       {echo_line("WIND SEA SPREADING CODE", "IWADR1", "  2") + " *** ERROR\n" +
        echo_line("SWELL SPECTRUM CODE", "IWASP2", "  0") + " *** ERROR\n"},
       {},
       false},
      {"the wind-sea parameters twice",
       condition("22 1 0 0", "WAVE SPEC WIND\n4 9\nWAVE SPEC WIND\n5 10\n" + dir), 0, -1,
       {22, 1, 0, 0, 0, 0, 1, 0, 11, 0}, {4, 9},
       {" *** ERROR, WIND SEA PARAMETERS ALREADY READ"}},
      {"the direction parameters twice", condition("22 1 0 0", "WAVE SPEC WIND\n4 9\n" + dir + dir),
       0, -1, {22, 1, 0, 0, 0, 0, 1, 0, 11, 0}, {4, 9},
       {" *** ERROR, DIRECTION PARAMETERS ALREADY READ"}},
      {"a spectrum card missing: the next sub-group ends the wind sea's data",
       condition("22 1 0 0", "WAVE SPEC WIND\n" + dir), 0, -1, {22, 1, 0, 0, 0, 0, 1, 0, 11, 0},
       {}, {" *** ERROR IN FREAD *** ILLEGAL CHARACTER"}},
      {"the file ending inside the condition",
       kTitles + "IRRE WAVE SPEC\nSEA\n22 1 0 0\nWAVE SPEC WIND\n4 9\n", -999, -999,
       {22, 1, 0, 0, 0, 0, 1, 0, 0, 0}, {4, 9}, {trace_at("REIRWA", 950)}, {}, false, false},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    const EnvironmentRead e(c.cards, 1, {}, c.end_card);
    e.expect_read(c.ierr1, c.ierr2);
    // Words are numbered from 1 and the vector from 0, so words 5 to 14 are the elements 4 to 13.
    EXPECT_EQ(std::vector<int32_t>(e.a60.v.begin() + 4, e.a60.v.begin() + 14), c.record);
    EXPECT_EQ(first_words(e.a61.v, static_cast<int>(c.wind_sea.size())), c.wind_sea);
    for (const std::string& t : c.printed) EXPECT_TRUE(e.printed(t)) << t << "\n" << e.second.print;
    for (const std::string& t : c.not_printed) EXPECT_FALSE(e.printed(t)) << t;
    // Guards the hand-over to the next condition: an error inside a sub-group must not cost the
    // wind condition that follows.
    EXPECT_EQ(e.counted(kNwista), c.wind_read ? 1 : 0);
  }
}

// The directions and exponents of both seas, in radians, and the directions of the first
// condition as the environment's wave directions.
TEST(IrregularWaves, DirectionParameters) {
  // The direction sub-group has one card per sea, the wind sea's first, whatever the order of the
  // spectrum sub-groups.
  const EnvironmentRead e(condition("23 1 12 1", "WAVE SPEC WIND\n4 9\nWAVE SPEC SWEL\n2 14\n"
                                                 "WAVE DIRE PARA\n30 2 11\n180 4 5\n"),
                          2);
  ASSERT_EQ(e.second.ierr, 0) << e.second.print;
  EXPECT_EQ(first_words(e.a62.v, 2), (std::vector<float>{30 * kRadiansPerDegree, 2}));
  EXPECT_EQ(first_words(e.a64.v, 2), (std::vector<float>{180 * kRadiansPerDegree, 4}));
  EXPECT_EQ(first_words(e.a63.v, 2), (std::vector<float>{2, 14}));
  // Directions of both seas are added up: 11 + 5 = 16.
  EXPECT_EQ(e.key(kNdirwa), 16);
  // The card gives two values but code 23 has three parameters, so the block takes 3 words, the
  // last being the default 3.3 that is looked for in the print below.
  EXPECT_EQ(e.key(kNnwsp1), 3);
  EXPECT_EQ(e.key(kNnwsp2), 2);
  EXPECT_EQ(e.names[11], 1);
  EXPECT_TRUE(e.printed("     IRREGULAR WAVE IDENTIFIER . . . . . - CHIRWA = SEA     \n"));
  // One joined string, so the four lines must follow each other directly and in this order.
  EXPECT_TRUE(e.printed(echo_line("WIND SEA SPECTRUM CODE", "IWASP1", " 23") +
                        " - JONSWAP - 3 PAR.      \n" +
                        echo_line("WIND SEA SPREADING CODE", "IWADR1", "  1") +
                        " - COSINE                \n" +
                        echo_line("SWELL SPECTRUM CODE", "IWASP2", " 12") +
                        " - PM - HS , TAV         \n" +
                        echo_line("SWELL SPREADING CODE", "IWADR2", "  1") +
                        " - COSINE                \n"));
  EXPECT_TRUE(e.printed(echo_line("PEAKEDNESS PARAMETER", "GAMMA", " 3.300")));
  EXPECT_TRUE(e.printed(echo_line("NUMBER OF DIRECTIONS SWELL SEA", "NDIR2", "  5") + "\n"));
}

// A numeric wind-sea spectrum of 3 frequencies and 2 directions: 11 words, frequencies first,
// then directions, then S(j, k) with the frequency running fastest.
TEST(IrregularWaves, NumericSpectrum) {
  // After the sizes and the directions, each card holds a frequency and then its values at 0 and
  // 90 degrees. The cards thus run by frequency, while the block is stored by direction.
  const std::string table = "WAVE SPEC WIND\n3 2\n0 90\n0.5 1 2\n1.0 3 5\n1.5 5 4\n";
  const EnvironmentRead e(condition("100 0 0 0", table), 2);
  ASSERT_EQ(e.second.ierr, 0) << e.second.print;
  // 3 frequencies + 2 directions + 3 x 2 values = 11 words. The columns of the cards become runs:
  // 1, 3, 5 at 0 degrees, then 2, 5, 4 at 90.
  EXPECT_EQ(first_words(e.a61.v, 11),
            (std::vector<float>{0.5f, 1.0f, 1.5f, 0, 90 * kRadiansPerDegree, 1, 3, 5, 2, 5, 4}));
  EXPECT_EQ(e.key(kNnwsp1), 11);
  EXPECT_EQ(e.a60[8], 3);   // NWFRE
  EXPECT_EQ(e.a60[12], 2);  // directions
  EXPECT_EQ(e.key(kNdirwa), 2);
  // The largest value, 5, is met first at 90 degrees (frequency 1.0): the peak direction.
  EXPECT_EQ(e.a62[0], 90 * kRadiansPerDegree);
  // The values echoed are the 90-degree column. The 5 also occurs at 0 degrees, for frequency 1.5,
  // and comes earlier in the block, so a search in storage order would pick the other column.
  EXPECT_TRUE(e.printed("     WAVE FREQUENCY      SPECTRUM VALUE\n"
                        "     (RAD/T)             (L**2 T/RAD)\n \n"
                        "     0.5000E+00          0.2000E+01\n"
                        "     0.1000E+01          0.5000E+01\n"
                        "     0.1500E+01          0.4000E+01\n"));

  // Direction parameters are illegal for it, and so is a swell.
  const EnvironmentRead d(condition("100 0 11 0", table + "WAVE DIRE PARA\n0 2 11\n"));
  // The first scan counts one of the two errors, the second scan both.
  EXPECT_EQ(d.first.ierr, -1);
  EXPECT_EQ(d.second.ierr, -2) << d.second.print;
  EXPECT_TRUE(d.printed(
      " *** ERROR, SWELL SPECTRUM IS NOT ALLOWED WHEN NUMERIC SPECRUM IS SELECTED"));
  EXPECT_TRUE(d.printed(" *** ERROR, DIRECTION PARAMETERS ARE ILLEGAL FOR NUMERICAL SPECTRUM"));
  EXPECT_EQ(d.a60[6], 0);  // no swell stored
}

// Frequencies that do not increase are an error however much is echoed, counted once per table.
TEST(IrregularWaves, NumericFrequenciesMustIncrease) {
  // The second frequency equals the first, which pins the rule as strictly increasing.
  const std::string table = "WAVE SPEC WIND\n3 2\n0 90\n0.5 1 2\n0.5 3 5\n1.5 5 4\n";
  for (int32_t print_level : {1, 2}) {
    SCOPED_TRACE(print_level);
    const EnvironmentRead e(condition("100 0 0 0", table), print_level);
    EXPECT_EQ(e.second.ierr, -1) << e.second.print;
    EXPECT_EQ(e.count(" *** ERROR, FREQUENCIES SHOULD BE INCREASING"), 1u);
  }
  // A table size out of range: an error in both scans, the table passed over.
  const EnvironmentRead e(condition("100 0 0 0", "WAVE SPEC WIND\n1 0\n0\n0.5 1\n"));
  // One error for the single frequency and one for the zero directions, and both echo lines are
  // marked.
  EXPECT_EQ(e.first.ierr, -2);
  EXPECT_EQ(e.second.ierr, -2);
  EXPECT_TRUE(e.printed(echo_line("NUMBER OF FREQUENCIES", "NWFRE", "  1") + " *** ERROR\n" +
                        echo_line("NUMBER OF DIRECTIONS", "NWDIR", "  0") + " *** ERROR\n"));
  // A refused table takes no room in the wind-sea block.
  EXPECT_EQ(e.key(kNnwsp1), 0);
}

// The reader takes a sea's spectrum code exactly when the spectrum table has its row: every
// parametric row as wind sea and as swell, with its parameters in card order into the blocks,
// and every other code refused with its echo line marked.
TEST(IrregularWaves, TheSpectrumTableHoldsEveryCodeTheReaderTakes) {
  // A plausible value of each parameter the table names.
  const std::map<std::string_view, float> value = {
      {"SIWAHE", 4.0f}, {"AVWAPE", 8.0f}, {"SCWAPE", 7.0f}, {"TPEAK", 9.0f}, {"GAMMA", 2.0f},
      {"OMEGA", 0.6f},  {"ALPHA", 0.0081f}, {"BETA", 1.2f}, {"SIGA", 0.06f}, {"SIGB", 0.08f}};
  // Two cards, because the accepted codes below are used for both seas at once.
  const std::string dirs = "WAVE DIRE PARA\n30 2 11\n180 2 5\n";
  // The range takes in 0, which stands for no swell, and 100, the numeric spectrum, along with
  // unused codes between and beyond the rows.
  for (int32_t code = 0; code <= 130; ++code) {
    SCOPED_TRACE(code);
    const WaveSpectrumKind* kind = wave_spectrum(code);
    if (kind != nullptr && kind->code == kSpectrumNumeric) continue;  // its table: below
    if (kind == nullptr) {
      const EnvironmentRead e(condition(std::to_string(code) + " 1 0 0",
                                        "WAVE SPEC WIND\n4 9\n" + dirs));
      EXPECT_EQ(e.first.ierr, -1) << e.first.print;
      EXPECT_TRUE(e.printed("IWASP1")) << e.second.print;
      EXPECT_TRUE(e.printed(" *** ERROR")) << e.second.print;
      // Nor is it a swell.
      const EnvironmentRead swell(condition("22 1 " + std::to_string(code) + " 1",
                                            "WAVE SPEC WIND\n4 9\nWAVE SPEC SWEL\n2 14\n" + dirs));
      // A swell code of 0 is legal and its sub-group merely draws a warning, so the first scan
      // counts no error; as a wind-sea code the same 0 is refused above.
      EXPECT_EQ(swell.first.ierr, code == kNoSwell ? 0 : -1) << swell.first.print;
      continue;
    }
    std::string card;
    std::vector<float> given;
    for (int32_t k = 0; k < kind->count; ++k) {
      // Stops with the parameter's name before `at` would throw. A new parameter in the spectrum
      // table needs a value in the map above.
      ASSERT_TRUE(value.count(kind->parameters[k]->name)) << kind->parameters[k]->name;
      given.push_back(value.at(kind->parameters[k]->name));
      // `std::to_string` writes six decimals, so 0.0081 becomes 0.008100 and reads back as the
      // same float. A map value with finer digits would fail the exact comparisons below.
      card += std::to_string(given.back()) + " ";
    }
    const std::string c = std::to_string(code);
    const EnvironmentRead e(
        condition(c + " 1 " + c + " 1",
                  "WAVE SPEC WIND\n" + card + "\nWAVE SPEC SWEL\n" + card + "\n" + dirs),
        2);
    e.expect_read(0, 0);
    // The constants are word numbers counted from 1, hence the -1.
    EXPECT_EQ(e.a60.v[kWindSeaSpectrum - 1], code);
    EXPECT_EQ(e.a60.v[kSwellSpectrum - 1], code);
    // Both seas got the same card, so the two blocks must match it word for word, which also
    // proves the parameter order of the table row.
    EXPECT_EQ(first_words(e.a61.v, kind->count), given);
    EXPECT_EQ(first_words(e.a63.v, kind->count), given);
    EXPECT_TRUE(e.printed(std::string(kind->text))) << e.second.print;
    for (int32_t k = 0; k < kind->count; ++k)
      EXPECT_TRUE(e.printed(std::string(kind->parameters[k]->description))) << e.second.print;
  }
}

}  // namespace
}  // namespace vork
