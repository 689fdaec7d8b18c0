// The link settings of the HLA federation and of the external DP controller: the stored words,
// the echo at print levels 1 and 2, the port's range, and lines read as they stand.
#include <gtest/gtest.h>

#include <string>

#include "core/packing.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::kLocation;
using testing::ReadRun;
using testing::system_group;

const std::string kBody = body_group("BARGE", "1", kLocation);

std::string text_at(const ReadRun& r, SystemTextWord w) {
  char t[120];
  UNPACK_TEXT_WORDS(FStr(t, 120), r.ints(kTextArray) + (w - 1), 30);
  return std::string(t, 120);
}

TEST(LinkSettings, EchoAtPrintLevelTwo) {
  const ReadRun r(system_group() + kBody +
                      "HLA COMM SPEC\n  host.example\n65535\nVork Federation\nBarge\n"
                      "ZEDP COMM SPEC\ndp.local\n1\nEND\n",
                  2);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_TRUE(r.printed("\n \n     =====================================\n"
                        "     == HLA COMMUNICATION SPECIFICATION ==\n"
                        "     =====================================\n"
                        "HLA HOSTNAME:\n       host.example\n"
                        "Port number . . . . . . . . . . . . . . . .  =  65535\n"
                        "HLA Federation name:\n     Vork Federation\n"
                        "HLA Federate name:\n     Barge\n \n"))
      << r.print();
  EXPECT_TRUE(r.printed("\n \n     ======================================\n"
                        "     == ZEDP COMMUNICATION SPECIFICATION ==\n"
                        "     ======================================\n"
                        "ZEDP HOSTNAME:\n     dp.local\n"
                        "Port number . . . . . . . . . . . . . . . .  =      1\n"));
  const auto k = r.key();
  EXPECT_EQ(k[kHlaPort], 65535);
  EXPECT_EQ(k[kHlaFlag], 1);
  EXPECT_EQ(k[kZedpPort], 1);
  EXPECT_EQ(k[kZedpFlag], 1);
  // Leading blanks and case stay.
  EXPECT_EQ(text_at(r, kHlaHostText).substr(0, 15), "  host.example ");
}

// Below print level 2 only the heading and two blank lines; the settings are stored all the
// same. A line longer than 120 characters keeps its first 120.
TEST(LinkSettings, PrintLevelOneShowsTheHeadingOnly) {
  const std::string long_host(130, 'h');
  const ReadRun r(system_group() + kBody + "ZEDP COMM SPEC\n" + long_host + "\n7000\nEND\n", 1);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_TRUE(r.printed("     == ZEDP COMMUNICATION SPECIFICATION ==\n"
                        "     ======================================\n \n \n"));
  EXPECT_FALSE(r.printed("ZEDP HOSTNAME:"));
  EXPECT_EQ(r.key()[kZedpPort], 7000);
  EXPECT_EQ(text_at(r, kZedpHostText), std::string(120, 'h'));
}

// A port outside 1 to 65535 costs one error and leaves the link switched off; the group is
// read to its end all the same.
TEST(LinkSettings, PortOutsideItsRange) {
  for (const char* port : {"0", "65536", "-5"}) {
    const ReadRun r(system_group() + kBody + "HLA COMM SPEC\nhost\n" + port + "\nfed\nname\nEND\n");
    EXPECT_EQ(r.ierr(), -1) << port << r.print();
    EXPECT_TRUE(r.printed(" *** ERROR ***  PORT NUMBER OUTSIDE 1 TO 65535\n")) << r.print();
    EXPECT_EQ(r.key()[kHlaFlag], 0);
    EXPECT_FALSE(r.printed("ILLEGAL MAIN DATA GROUP IDENTIFIER"));
  }
}

}  // namespace
}  // namespace vork
