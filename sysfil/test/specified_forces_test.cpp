// Specified forces of a body: records, texts and counts through the whole reading, and the
// faults of one group read on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/packing.h"
#include "sysfil/body_forces.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::CardFile;
using testing::ReadRun;
using testing::system_group;

// Two components and an export flag of 1, so a name card follows the count card. The method card
// "3 0" asks for a global force, which needs the card with point 1 2 3 and direction 0 0 0.04. The
// constant component gives only its start time 5; the harmonic one runs from 0 to 50 with
// magnitude 10, period 20 and phase 90 degrees.
const std::string kGlobalForce =
    "SPEC FORC\nPull one\nPull two\n2 1\nSpec export\n3 0\n1 2 3 0 0 0.04\n1 5.0\n"
    "2 0 50 10 20 90\n";
// Method 1 with degree of freedom 6 takes no point and direction card, so the ramp component
// follows the method card at once.
const std::string kYawMoment = "SPEC FORC\nSecond\nForce\n1 0\n1 6\n3 0 10 2\n";

std::string unpack(const int32_t* words, int32_t n) {
  std::string s(static_cast<size_t>(n), ' ');
  // Four characters go in a word, and the count is rounded up: 11 characters need 3 words.
  UNPACK_TEXT_WORDS(FStr(s.data(), n), words, (n + 3) / 4);
  return s;
}

TEST(SpecifiedForces, TwoForcesOfOneBody) {
  const ReadRun run(system_group() +
                    body_group("BARGE", "1", "BODY LOCA DATA\n0 0 0\n" + kGlobalForce + kYawMoment) +
                    "END\n");
  ASSERT_EQ(run.ierr(), 0) << run.print();
  const auto key = run.key();
  EXPECT_EQ(key[kMaxspf], 2);
  EXPECT_EQ(key[kMaxcmp], 2);
  // Each force takes five fixed integer words plus one per component of the largest force, so the
  // one-component force also occupies 7 words. The real words below follow each force's own count
  // instead: 16 and 11.
  EXPECT_EQ(key[kNikspf], 2 * (5 + 2));
  EXPECT_EQ(key[kNirspf], (6 + 5 * 2) + (6 + 5 * 1));
  EXPECT_EQ(key[kNnspf], 2);
  const auto b = run.body(1);
  EXPECT_EQ(b[kSpecForceCount], 2);
  // The body record holds the integer starts of both forces first, then their real starts. The
  // second force begins right after the first: 7 + 1 = 8 and 16 + 1 = 17.
  EXPECT_EQ(b.word(key.spec_force_base() + 1), 1);
  EXPECT_EQ(b.word(key.spec_force_base() + 2), 8);
  EXPECT_EQ(b.word(key.spec_force_base() + 2 + 1), 1);
  EXPECT_EQ(b.word(key.spec_force_base() + 2 + 2), 17);
  EXPECT_EQ(run.status(1)[kSpecForceStatus], 1);

  const int32_t* k = run.ints(kKspf);
  // Component types start at the sixth word of each force. The second word is 1 for both forces
  // although only the first has export flag 1, so it does not hold that flag.
  EXPECT_EQ(std::vector<int32_t>({k[0], k[1], k[2], k[3], k[5], k[6]}),
            (std::vector<int32_t>{2, 1, 3, 0, 1, 2}));
  EXPECT_EQ(std::vector<int32_t>({k[7], k[8], k[9], k[10], k[12]}),
            (std::vector<int32_t>{1, 1, 1, 6, 3}));
  const float* r = run.reals(kRspf);
  // Words 1 to 3 are the point and 4 to 6 the unit direction. After them each parameter is stored
  // for all components before the next one: starts in 7 and 8, ends in 9 and 10, magnitudes in 11
  // and 12. The omitted end becomes 100000, and 90 degrees is stored in radians.
  const std::vector<std::pair<int, float>> first = {
      {1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 0}, {6, 1}, {7, 5}, {8, 0}, {9, 100000}, {10, 50},
      {11, 0}, {12, 10}, {14, 20}, {16, 1.5707963f}};
  for (const auto& [w, v] : first) EXPECT_FLOAT_EQ(r[w - 1], v) << "force 1 word " << w;
  // With a single component the same parameters lie in consecutive words.
  const std::vector<std::pair<int, float>> second = {{7, 0}, {8, 10}, {9, 2}};
  for (const auto& [w, v] : second) EXPECT_FLOAT_EQ(r[16 + w - 1], v) << "force 2 word " << w;

  // Text starts count from 1, hence the shift by one. The second title lies 15 words after the
  // first.
  const int32_t* texts = run.ints(kTextArray) - 1;
  EXPECT_EQ(unpack(texts + key.spec_force_text_start(1), 8), "Pull one");
  EXPECT_EQ(unpack(texts + key.spec_force_text_start(1) + 15, 8), "Pull two");
  EXPECT_EQ(unpack(texts + key.spec_force_text_start(2), 6), "Second");
  // Export names come after the title slots of both forces, so force 1 has its name in slot 1 + 2.
  EXPECT_EQ(unpack(texts + key.spec_force_text_start(1 + 2), 11), "Spec export");
}

// The -7 filling keeps a word that was never written distinct from a stored zero.
struct GroupRun {
  int32_t status = 0, ierr = 0, ncomp = 0;
  std::vector<int32_t> kspf = std::vector<int32_t>(20, -7);
  std::vector<float> rspf = std::vector<float>(60, -7.0f);
  std::vector<int32_t> text = std::vector<int32_t>(60, 0);
  std::string print;
  std::string rest;
};
GroupRun run_group(const std::string& cards, int32_t pass) {
  // The added card marks where the group ends; its 14 characters are what the tests compare with
  // the current card.
  CardFile file(cards + "BODY MASS DATA\n");
  GroupRun g;
  RESPFO(g.kspf.data(), g.rspf.data(), 10, 60, g.text.data(), g.text.data() + 30, g.status,
         g.ncomp, pass, 1, 0, 6, testing::kPrintUnit, g.ierr);
  g.rest = CardFile::current_card(14);
  g.print = file.print();
  return g;
}

// Both scans end on the card after the group (an HLA name that begins with a letter included).
TEST(SpecifiedForces, BothScansEndOnTheSameCard) {
  for (const std::string& group : {kGlobalForce, kYawMoment}) {
    for (int32_t pass : {1, 2}) {
      const GroupRun g = run_group(group, pass);
      EXPECT_EQ(g.ierr, 0) << g.print;
      EXPECT_EQ(g.rest, "BODY MASS DATA") << group << " scan " << pass;
      EXPECT_EQ(g.ncomp, group == kGlobalForce ? 2 : 1);
    }
  }
}

// The short direction has squared length 0.0003, while 0.0016 is accepted further down. In the
// last case a sound component follows the faulty one: the status ends at 1, but the error code
// stays -1, so both are checked.
TEST(SpecifiedForces, Faults) {
  const std::string head = "SPEC FORC\nOne\nTwo\n";
  const struct {
    const char* what;
    std::string cards;
    std::string message;
    int32_t ierr;
    int32_t status;
  } cases[] = {
      {"direction too short", head + "1 0\n2 0\n0 0 0 0.01 0.01 0.01\n1\n",
       "\n *** ERROR *** VECTOR IS TOO SHORT\n", -1, -1},
      {"no component", head + "0 0\n", "NCOMP", -1, -1},
      {"HLA flag", head + "1 2\n1 1\n1\n",
       "\n *** ERROR, EHLA IS NOT VALID\n     ALLOWED VALUES OF EHLA:\n        0 = NO HLA EXPORT\n"
       "        1 = HLA EXPORT, ITS NAME ON THE NEXT CARD\n     LINE 4 OF FILE",
       -1, -1},
      {"moment switch", head + "1 0\n3 2\n",
       "\n IMETH > 1 => IMOM/IDOF must be 0 or 1\n", -1, -1},
      {"moment switch codes", head + "1 0\n3 2\n",
       "*** ERROR\n     ALLOWED VALUES OF IMOM (IMETH = 2 OR 3):\n        0 = FORCE\n"
       "        1 = MOMENT\n     LINE 5 OF FILE",
       -1, -1},
      {"degree of freedom 7", head + "1 0\n1 7\n1\n",
       "*** ERROR\n     ALLOWED VALUES OF IDOF (IMETH = 1):\n        1 = SURGE\n        2 = SWAY\n"
       "        3 = HEAVE\n        4 = ROLL\n        5 = PITCH\n        6 = YAW\n     LINE 5 OF FILE",
       -1, -1},
      {"degree of freedom 0", head + "1 0\n1 0\n1\n", "ALLOWED VALUES OF IDOF (IMETH = 1):\n", -1,
       -1},
      {"method 4", head + "1 0\n4 0\n1\n",
       "ALLOWED VALUES OF IMETH:\n        1 = DEGREE OF FREEDOM\n        2 = BODY FIXED DIRECTION\n"
       "        3 = GLOBAL DIRECTION\n",
       -1, -1},
      {"empty component card", head + "1 0\n1 1\n\n",
       "ALLOWED VALUES OF IFORTY:\n        1 = CONSTANT FORCE\n        2 = HARMONIC FORCE\n"
       "        3 = RAMP FORCE\n",
       -1, -1},
      {"harmonic without period, then a sound component", head + "2 0\n1 1\n2 0 10 1 0 0\n1 0\n",
       "P2", -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GroupRun g = run_group(c.cards, 2);
    EXPECT_NE(g.print.find(c.message), std::string::npos) << g.print;
    EXPECT_EQ(g.ierr, c.ierr);
    EXPECT_EQ(g.status, c.status);
    // A refused group must still be passed over to its end, or its remaining cards would be taken
    // for the next group.
    EXPECT_EQ(g.rest, "BODY MASS DATA");
  }
  // A direction of squared length 0.0016 is long enough and made a unit vector.
  const GroupRun g = run_group(head + "1 0\n2 0\n0 0 0 0 0 0.04\n1\n", 2);
  EXPECT_EQ(g.ierr, 0) << g.print;
  EXPECT_FLOAT_EQ(g.rspf[5], 1.0f);
  // A component card with IFORTY and TON only: switched off never, magnitude 0.
  const GroupRun c = run_group(head + "1 0\n1 1\n1 5.0\n", 2);
  EXPECT_EQ(c.ierr, 0);
  EXPECT_FLOAT_EQ(c.rspf[6], 5.0f);
  EXPECT_FLOAT_EQ(c.rspf[7], 100000.0f);
  EXPECT_FLOAT_EQ(c.rspf[8], 0.0f);
}

}  // namespace
}  // namespace vork
