// The body mass data: centre of gravity, mass and inertia, added mass and gravity.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/packing.h"
#include "sysfil/body_readers.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::CardFile;

// "BODY MASS DATA" read by REMASS from its identifier card, with the body's places preset to 9
// so that what the reader leaves alone shows.
struct MassRead {
  MassRead(const std::string& group, int32_t pass, int32_t ibdtyp, int32_t print_level = 1,
           int32_t mass_status = 0)
      : cards("BODY MASS DATA\nMass text 1\nMass text 2\n" + group + "BODY LOCA DATA\n"),
        s3(mass_status) {
    std::fill_n(cog, 3, 9.0f);
    std::fill_n(rmas, 7, 9.0f);
    std::fill_n(amas, 36, 9.0f);
    REMASS(cog, rmas, amas, text, gravity, s3, s4, kind, size, pass, ibdtyp, s58, tdm_word,
           records, reals, count, tanks, portions, words, print_level, 1, 6, testing::kPrintUnit,
           ierr);
    next_card = CardFile::current_card(14);
    print = cards.print();
  }
  float a(int i, int j) const { return amas[6 * (j - 1) + (i - 1)]; }

  CardFile cards;
  float cog[3], rmas[7], amas[36];
  int32_t text[30] = {};
  int32_t gravity = -1, s3 = 0, s4 = 0, kind = -1, size = -1, s58 = -1, tdm_word = 1;
  int32_t records[30] = {};
  float reals[10] = {};
  int32_t count = -1, tanks = -1, portions = 0, words = -1;
  int32_t ierr = 0;
  std::string next_card;
  std::string print;
};

const std::string kRows =
    "1 0 0 0 2 0\n0 1 0 0 0 0\n0 0 1 0 0 0\n0 0 0 5 0 0\n4 0 0 0 5 0\n0 0 0 0 0 5\n";

// Only the description and the centre of gravity: the mass words stay, the mass status is -1
// (given but no coefficients), no added mass.
TEST(BodyMass, CentreOfGravityOnly) {
  const MassRead m("1 2 3\n", 2, 1);
  EXPECT_EQ(m.ierr, 0) << m.print;
  EXPECT_EQ(std::vector<float>(m.cog, m.cog + 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(std::vector<float>(m.rmas, m.rmas + 7), std::vector<float>(7, 9.0f));
  EXPECT_EQ(m.s3, -1);
  EXPECT_EQ(m.kind, 0);
  EXPECT_EQ(m.size, 0);
  EXPECT_EQ(m.gravity, 0);
  EXPECT_EQ(m.next_card, "BODY LOCA DATA");
  char line[60];
  UNPACK_TEXT_WORDS(FStr(line, 60), m.text + 15, 15);
  EXPECT_EQ(std::string(line, 12), "Mass text 2 ");
}

TEST(BodyMass, MassCoefficientsWithTheMassOnly) {
  const MassRead m("0 0 0\nMASS COEF\n12300\n", 2, 1);
  EXPECT_EQ(m.ierr, 0);
  EXPECT_EQ(std::vector<float>(m.rmas, m.rmas + 7), (std::vector<float>{12300, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(m.s3, 1);
}

// A(1,5) = 2 and A(5,1) = 4 both become 3; the matrix is stored column by column.
TEST(BodyMass, AddedMassIsMadeSymmetric) {
  const MassRead m("0 0 0\nADDE MASS ZERO\n" + kRows, 2, 2);
  EXPECT_EQ(m.ierr, 0) << m.print;
  EXPECT_EQ(m.a(1, 5), 3.0f);
  EXPECT_EQ(m.a(5, 1), 3.0f);
  EXPECT_EQ(m.amas[6 * 4 + 0], 3.0f);  // column 5, row 1
  EXPECT_EQ(m.a(4, 4), 5.0f);
  EXPECT_EQ(m.a(2, 3), 0.0f);
  EXPECT_EQ(m.kind, 1);
  EXPECT_EQ(m.size, 36);
  EXPECT_EQ(m.s4, 1);
  EXPECT_EQ(m.next_card, "BODY LOCA DATA");
}

// A row of an added-mass matrix needs its six values: a card of four is refused with the card,
// the count of values missing and the card's place, and no added mass is stored.
TEST(BodyMass, ARowCardWithFourValuesIsRefused) {
  const MassRead m("0 0 0\nADDE MASS INFI\n1 2 3 4\n" + kRows.substr(12), 2, 1);
  EXPECT_EQ(m.ierr, -1) << m.print;
  EXPECT_NE(m.print.find("  *** ERROR IN FREAD *** TOO FEW VALUES ON THE CARD\n 1 2 3 4 "),
            std::string::npos)
      << m.print;
  EXPECT_NE(m.print.find("\n      2 VALUE(S) MISSING AT THE END OF THE CARD\n"
                         "     LINE 6 OF FILE cards.dat, IN DATA GROUP ADDE MASS INFI\n"),
            std::string::npos)
      << m.print;
  EXPECT_EQ(m.kind, 0);
}

struct RefusalCase {
  const char* what;
  std::string group;
  int32_t ibdtyp;
  int32_t mass_status;
  std::string message;
  int32_t label;
  int32_t added_status;
};

// Refusals that end the reader: the message, the trace at the label, the group's cards passed
// over up to the next identifier.
TEST(BodyMass, Refusals) {
  const RefusalCase cases[] = {
      {"zero-frequency added mass for a body of type 1", "0 0 0\nADDE MASS ZERO\n" + kRows, 1, 0,
       "\n *** ERROR *** READING ADDED MASS AT ZERO FREQUENCY\n     FOR IBDTYP =  1 IS ILLEGAL\n",
       8350, -1},
      {"infinite-frequency added mass for a body of type 3", "0 0 0\nADDE MASS INFI\n" + kRows, 3,
       0,
       "\n *** ERROR *** READING ADDED MASS AT INFINITE FREQUENCY\n     FOR IBDTYP =  3 IS ILLEGAL\n",
       8400, -1},
      {"infinite after zero frequency, whatever the type",
       "0 0 0\nADDE MASS ZERO\n" + kRows + "ADDE MASS INFI\n" + kRows, 2, 0,
       "\n *** ERROR, ATTEMPT TO READ ADDED MASS COEFFICIENTS TWICE\n", 8300, -1},
      {"gravity twice", "0 0 0\nGRAV FORC INCL\nGRAV FORC INCL\n", 1, 0,
       "\n *** ERROR, ATTEMPT TO SPECIFY GRAVITY TWICE\n", 8300, 0},
      {"mass coefficients twice", "0 0 0\nMASS COEF\n1\nMASS COEF\n2\n", 1, 0,
       "\n *** ERROR, ATTEMPT TO READ MASS COEFFICIENTS TWICE\n", 8250, 0},
      {"mass data read before for the body", "0 0 0\n", 1, 1,
       "\n *** ERROR, MASS DATA HAS BEEN PREVIOUSLY READ FOR THIS BODY\n", 8200, 0},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    const MassRead m(c.group, 2, c.ibdtyp, 1, c.mass_status);
    EXPECT_EQ(m.ierr, -1);
    EXPECT_NE(m.print.find(c.message), std::string::npos) << m.print;
    EXPECT_NE(m.print.find(" *** ERROR RETURN FROM ROUTINE - REMASS\n *** AT OR NEAR LABEL " +
                           std::to_string(c.label)),
              std::string::npos);
    EXPECT_EQ(m.s4, c.added_status);
    EXPECT_EQ(m.next_card, "BODY LOCA DATA");
  }
}

// The file ending inside the added-mass rows: the row that cannot be read costs one error, and
// the look-up of the next sub-group meets the end of the file.
TEST(BodyMass, FileEndingInsideTheRows) {
  CardFile cards("BODY MASS DATA\nm1\nm2\n0 0 0\nADDE MASS INFI\n1 0 0 0 0 0\n0 1\n");
  float cog[3] = {}, rmas[7] = {}, amas[36] = {};
  int32_t text[30] = {}, records[10] = {};
  float reals[10] = {};
  int32_t gravity = 0, s3 = 0, s4 = 0, kind = 0, size = 0, s58 = 0, word = 1, count = 0,
          tanks = 0, portions = 0, words = 0, ierr = 0;
  REMASS(cog, rmas, amas, text, gravity, s3, s4, kind, size, 2, 1, s58, word, records, reals,
         count, tanks, portions, words, 1, 1, 6, testing::kPrintUnit, ierr);
  EXPECT_EQ(ierr, -999);
  EXPECT_EQ(s4, -1);
  EXPECT_EQ(size, 0);
  EXPECT_NE(cards.print().find(" *** ERROR RETURN FROM ROUTINE - REMASS\n *** AT OR NEAR LABEL  950"),
            std::string::npos);
}

// An undecodable card costs one error and the loop goes on with the next identifier.
TEST(BodyMass, UndecodableCardsGoOn) {
  const MassRead m("0 0 x\nMASS COEF\n1 2 3 4 5 6 seven\nGRAV FORC INCL\n", 2, 1);
  EXPECT_EQ(m.ierr, -2);
  EXPECT_EQ(m.s3, -1);
  EXPECT_EQ(m.gravity, 1);
  EXPECT_EQ(m.next_card, "BODY LOCA DATA");
}

// The first scan counts the added-mass words of either sub-group, whatever the body type, and
// reads nothing else.
TEST(BodyMass, FirstScanCountsTheAddedMass) {
  const MassRead m("x y z\nMASS COEF\n1\nADDE MASS ZERO\n" + kRows + "GRAV FORC INCL\n", 1, 1);
  EXPECT_EQ(m.ierr, 0) << m.print;
  EXPECT_EQ(m.size, 36);
  EXPECT_EQ(m.gravity, 0);
  EXPECT_EQ(m.cog[0], 9.0f);
  EXPECT_EQ(m.print, "");
  EXPECT_EQ(m.next_card, "BODY LOCA DATA");
}

// A small-volume body shows the mass only; the banner is printed at print level 0.
TEST(BodyMass, EchoOfASmallVolumeBody) {
  const MassRead m("1 2 3\nMASS COEF\n5 1 2 3 4 5 6\n", 2, 3, 2);
  EXPECT_EQ(m.ierr, 0);
  EXPECT_NE(m.print.find("BODY MASS"), std::string::npos);
  EXPECT_EQ(m.print.find("INERTIA ABOUT"), std::string::npos);
  EXPECT_EQ(m.print.find("MASS MATRIX"), std::string::npos);
  EXPECT_EQ(m.print.find("LOCATION OF CENTRE OF GRAVITY"), std::string::npos);
  EXPECT_EQ(std::vector<float>(m.rmas, m.rmas + 7), (std::vector<float>{5, 1, 2, 3, 4, 5, 6}));
  const MassRead quiet("1 2 3\n", 2, 1, 0);
  EXPECT_EQ(quiet.print,
            " \n \n     ====================\n     == BODY MASS DATA ==\n     ====================\n");
}

// The whole echo of a body of type 1: description, centre of gravity, mass coefficients, the
// mass matrix about the body origin, the added mass as read and made symmetric, and gravity.
TEST(BodyMass, EchoLayout) {
  const MassRead m("1 0.5 -0.25\nMASS COEF\n2 10 1 20 2 3 30\nADDE MASS INFI\n" + kRows +
                       "GRAV FORC INCL\n",
                   2, 1, 2);
  ASSERT_EQ(m.ierr, 0);
  EXPECT_EQ(m.print, testing::read_file(testing::data_path("mass_echo.lis")));
}

}  // namespace
}  // namespace vork
