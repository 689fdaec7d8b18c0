// The system-description dump.
#include "frame/system_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/core/packing.h"
#include "frame/system_records.h"
#include "platform/testing/testing.h"
#include "qob/workspace.h"

namespace vork {
namespace {

// A work space holding a key-data array, constants, texts and file names at fixed places.
struct Model {
  explicit Model(int32_t nbdy) : block(20000), ipdms(100, 0) {
    ikey = block.data();  // IKEY at element 1
    for (int k = 0; k < 300; ++k) ikey[k] = 0;
    const KeyData<int32_t> key(ikey);
    const ArraySlots<int32_t> slots(ipdms.data());
    key.bodies() = nbdy;
    key[kNikbdy] = 8;
    key[kNchfil] = 5;  // IDUM's word holds a value that must not be printed
    key[kNcpl] = 1;
    key[kNjnt] = 1;
    for (int k = 0; k < 6; ++k) key.at(kKeplanDate)[k] = 10 + k;  // KEPLAN date and time
    slots[kConstantArray] = 301;
    rw(block.data(), 301) = 9.81f;
    slots[kTextArray] = 401;
    const int32_t text_words = 180 + 585 * nbdy + 30 * 2;
    for (int w = 0; w < text_words; w += 15)
      PACK_TEXT_WORDS(std::string_view(w == 180 + 585 * nbdy ? "COUPLING ONE" :
                      w == 180 + 585 * nbdy + 30 ? "JOINT ONE" : ""), iw_ptr(401 + w), 60);
    slots[kFileNameArray] = 5001;
    for (int w = 0; w < 14 * 15; w += 15) PACK_TEXT_WORDS("", iw_ptr(5001 + w), 60);
    PACK_TEXT_WORDS("sys-TEST.dat", iw_ptr(5001 + 30), 60);
    slots[kIkbdy] = 6001;
    for (int k = 0; k < 8 * nbdy; ++k) iw(block.data(), 6001 + k) = k + 1;
    PACK_TEXT_WORDS("PLATFORM", iw_ptr(6001), 8);
  }
  int32_t* iw_ptr(int64_t v) { return block.data() + (v - 1); }
  void dump(int32_t mode, int32_t& ierr) {
    DMPSYS(block.data(), reinterpret_cast<const float*>(block.data()),
           reinterpret_cast<const double*>(block.data()), ikey, ipdms.data(), mode, 6, ierr);
  }
  WorkspaceBlock block;
  int32_t* ikey;
  std::vector<int32_t> ipdms;
};

TEST(SystemDump, ModeOnePrintsKeyDataAndRunTimesOnly) {
  testing::ScopedRuntime r;
  Model m(1);
  int32_t ierr = 0;
  m.dump(1, ierr);
  EXPECT_EQ(ierr, 0);
  const std::string out = rt().captured();
  EXPECT_EQ(out.rfind("\n\n     +-------------------------------------+\n"
                      "     !   DUMP OF SYSTEM DESCRIPTION DATA   !\n"
                      "     +-------------------------------------+\n\n\n", 0),
            0u);
  EXPECT_NE(out.find("       IDUM   :        0\n"), std::string::npos);
  EXPECT_NE(out.find("       NBDY   :        1\n       NIKBDY :        8\n"), std::string::npos);
  EXPECT_NE(out.find("       NRQTF  :        0\n     RUN TIME FOR MODULES:\n\n"
                     "     PELGIR DATE :  0 0 0 TIME :  0 0 0\n"
                     "     KEPLAN DATE : 101112 TIME : 131415\n"),
            std::string::npos);
  EXPECT_EQ(out.find("GRAV"), std::string::npos);
  EXPECT_EQ(out.find("ARRAY"), std::string::npos);
  // 68 key-data lines, the run-time heading and two per program line.
  EXPECT_EQ(std::count(out.begin(), out.end(), ':'), 68 + 1 + 4 * 2);
}

TEST(SystemDump, TextsFileNamesBodyRecordsAndArrays) {
  testing::ScopedRuntime r;
  Model m(1);
  int32_t ierr = 0;
  m.dump(2, ierr);
  EXPECT_EQ(ierr, 0);
  const std::string out = rt().captured();
  EXPECT_NE(out.find("       GRAV   :  9.81000E+00\n"), std::string::npos);
  EXPECT_NE(out.find("     TEXT STRINGS FOR BODY NO .   1 : \n\n\n     TXBDY  : \n"), std::string::npos);
  EXPECT_NE(out.find("     TEXT STRING FOR COUPLING ELEMENT NO   1 : \n     TXCPL  : \n"
                     "     COUPLING ONE" + std::string(48, ' ') + "\n"),
            std::string::npos);
  EXPECT_NE(out.find("     TEXT STRING FOR JOINT NO   1 : \n     TXCPL  : \n     JOINT ONE"),
            std::string::npos);
  EXPECT_LT(out.find("COUPLING ONE"), out.find("JOINT ONE"));
  EXPECT_NE(out.find("     SYSFIL : \n     sys-TEST.dat"), std::string::npos);
  EXPECT_NE(out.find("     PLOFLO : \n"), std::string::npos);
  EXPECT_NE(out.find("     BODY NO:     1 CHBDY: PLATFORM\n       ARRAY  IKBDY(5:   8) \n\n"
                     "              5       6       7       8\n"),
            std::string::npos);
  EXPECT_NE(out.find("       ARRAY RQTF  (1:      0)  \n"), std::string::npos);
}

TEST(SystemDump, NoBodiesDumpsAnEmptyBodyArray) {
  testing::ScopedRuntime r;
  Model m(0);
  int32_t ierr = 0;
  m.dump(0, ierr);
  const std::string out = rt().captured();
  EXPECT_EQ(out.find("TEXT STRINGS FOR BODY"), std::string::npos);
  EXPECT_NE(out.find("       ARRAY IKBDY (1:      0)  \n"), std::string::npos);
}

TEST(SystemDump, ANonZeroStatusAfterTheKeyDataEndsTheDumpAtLabel100) {
  // The dump writers pass the status through, so a status that is not 0 after the key data
  // (here one set before the call) ends the dump there with -1 and the trace of label 100.
  testing::ScopedRuntime r;
  Model m(1);
  int32_t ierr = 5;
  m.dump(0, ierr);
  EXPECT_EQ(ierr, -1);
  const std::string out = rt().captured();
  const std::string tail = "       NRQTF  :        0\n\n"
                           " *** ERROR RETURN FROM ROUTINE - DMPSYS\n"
                           " *** AT OR NEAR LABEL  100, IERR =   -1   ***\n\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

}  // namespace
}  // namespace vork
