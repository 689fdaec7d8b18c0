// Data-group identifier search on cards read by the card reader.
#include "frame/identifier_search.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue/card_reader.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

// Runs the identifier searches on small card files and checks the position or status they return.
// The fixture writes the cards to a file and connects it to the card reader; each find() then
// takes the next card, so the expectations must stand in the order of the cards. The table holds
// twelve entries of 12 characters, counted from 1, of which 2 and 12 are equal. The last two tests
// call their look-ups directly, without a file.
const std::string kTable =
    "SYSTDESCVORKBODYDATASPECCOUPDATA    JOINDATA    ENVIDATASPECGENELINEDATA"
    "HYDRCOUPDATAHLA COMMSPECZEDPCOMMSPECEND         BODYDATA    BODYDATASPEC";

class IdentifierSearch : public ::testing::Test {
 protected:
  void cards(const std::string& text) {
    testing::write_file(dir_ / "sys.dat", text);
    fio::OpenSpec spec;
    spec.status = fio::Status::Old;
    ASSERT_EQ(fio::open(46, "sys.dat", spec), 0);
    FREAD_INIT();
    FREAD_SET_STATE(kFreadInputUnitWord, 46);
    FREAD_SET_STATE(kFreadMessageUnitWord, 0);
  }
  int32_t find(int32_t pass = 2, int32_t level = 0) {
    FREAD_NEXT_CARD();
    // No entry and no status expected here is -5, so a search that succeeds without setting pos
    // shows up as a wrong position.
    int32_t pos = -5;
    FINDID(kTable, FStr(id_, 12), 12, pos, pass, level, 1, 6, 6, ierr_);
    return ierr_ == 0 ? pos : ierr_;
  }
  testing::ScopedRuntime r_;
  testing::TempDir dir_;
  char id_[12];
  int32_t ierr_ = 0;
};

TEST_F(IdentifierSearch, WordsAreTheFirstFourCharactersOfThreeItems) {
  cards("BODY DATA SPECIFICATION\nBODY DATA SPEC\nBODY DATA\nEND\nHLA COMM SPEC\n"
        "body data spec\nWIND FIELD\n");
  EXPECT_EQ(find(), 2);  // the first of two equal entries
  EXPECT_EQ(find(), 2);
  EXPECT_EQ(find(), 11);  // only the entry with a blank third word
  EXPECT_EQ(find(), 10);
  EXPECT_EQ(find(), 8);
  EXPECT_EQ(find(), -1);  // case counts
  EXPECT_EQ(find(), -1);
  // The identifier is filled in even when the search fails: WIND, the first four characters of
  // FIELD, and blanks for the missing third item.
  EXPECT_EQ(std::string(id_, 12), "WINDFIEL    ");
  EXPECT_EQ(rt().captured(), "");  // not found: no message, no trace
}

TEST_F(IdentifierSearch, FoundMessageOnlyInPassOneAtLevelFour) {
  // Every find() uses up one card, so three calls need the same identifier three times.
  cards("ENVI DATA SPEC\nENVI DATA SPEC\nENVI DATA SPEC\n");
  find(2, 4);
  find(1, 3);
  EXPECT_EQ(rt().captured(), "");
  find(1, 4);
  EXPECT_EQ(rt().captured(), "\n     DATA GROUP IDENTIFIER << ENVI - DATA - SPEC >> HAS BEEN FOUND\n");
}

TEST_F(IdentifierSearch, EmptyCardAndEndOfFile) {
  cards("   \n");
  EXPECT_EQ(find(), -900);
  EXPECT_NE(rt().captured().find("\n *** ERROR ***  EMPTY CARD \n     DETECTED ON SYSTEM DESCRIPTION FILE\n"),
            std::string::npos);
  EXPECT_EQ(find(), -999);
  EXPECT_NE(rt().captured().find("\n *** ERROR ***  END OF FILE \n     DETECTED ON SYSTEM DESCRIPTION FILE\n"),
            std::string::npos);
  EXPECT_NE(rt().captured().find("FINDID"), std::string::npos);
}

TEST_F(IdentifierSearch, ReadidTakesAnEmptyCardAsAnEmptyFile) {
  cards("\nNOPE\n");
  FREAD_NEXT_CARD();
  int32_t pos = 0, ierr = 0;
  // A blank card gives -999 here, where FINDID gives -900.
  READID(kTable, FStr(id_, 12), 12, pos, 6, ierr);
  EXPECT_EQ(ierr, -999);
  EXPECT_NE(rt().captured().find("       EMPTY INPUT FILE ASSUMED\n\n\n"), std::string::npos);
  FREAD_NEXT_CARD();
  READID(kTable, FStr(id_, 12), 12, pos, 0, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST(FindTriple, Edges) {
  EXPECT_EQ(FIND_TRIPLE(kTable, "END         ", 12), 10);
  // END is entry 10, so a search limited to the first 9 entries gives 0.
  EXPECT_EQ(FIND_TRIPLE(kTable, "END         ", 9), 0);
  EXPECT_EQ(FIND_TRIPLE(kTable, "END         ", 0), 0);
  EXPECT_EQ(FIND_TRIPLE(kTable, "END         ", -3), 0);
}

TEST(DigitCodeLookup, CodeInTheTensOfTheSecondEntry) {
  const int32_t plain[3] = {4, 7, 9};
  // 37 is code 3 in the tens and value 7 in the units. Entry 2 with code 3 gives 7, entry 1 is
  // returned even for code 5, and entry 3 needs the matching code: 9 for 3, but 0 for 4.
  const int32_t coded[3] = {4, 37, 9};
  EXPECT_EQ(DIGIT_CODE_LOOKUP(plain, 2, 0), 7);
  EXPECT_EQ(DIGIT_CODE_LOOKUP(plain, 0, 0), 0);
  EXPECT_EQ(DIGIT_CODE_LOOKUP(coded, 1, 5), 4);
  EXPECT_EQ(DIGIT_CODE_LOOKUP(coded, 2, 3), 7);
  EXPECT_EQ(DIGIT_CODE_LOOKUP(coded, 3, 3), 9);
  EXPECT_EQ(DIGIT_CODE_LOOKUP(coded, 3, 4), 0);
}

}  // namespace
}  // namespace vork
