// keplan refuses a catenary mooring line whose geometry cannot be a line, and says why: the
// positioning element, its body and the reason from the line's own data (an anchor at or above
// the sea surface, a fairlead at or below the sea bed, a line too short to reach down to its
// anchor, a sea bed too steep for the line's table). Each case changes one item of the
// spread-moored barge (examples/moored-barge/sys-GLBARGE.dat without its general line); the run
// ends with an error status.
#include <gtest/gtest.h>

#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// The barge on its four catenaries alone, in calm water.
std::string spread_barge() {
  const std::string s = read_file(example_file("sys-GLBARGE.dat"));
  const std::size_t general = s.find("' One general line"), end = s.rfind("END");
  EXPECT_NE(general, std::string::npos);
  return s.substr(0, general) + s.substr(end);
}

std::string with(std::string system, const std::string& from, const std::string& to) {
  const std::size_t at = system.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) system.replace(at, from.size(), to);
  return system;
}

TEST(LineGeometryRefusal, KeplanSaysWhyALineCannotBeSetOut) {
  const std::string kChar = "1 1 0.0 -150.0 3000.0 0.0";  // bottom contact, SLOPE, ZGLB, TMAX
  const struct Case {
    std::string what, from, to, reason;
  } cases[] = {
      {"an anchor above the surface", kChar, "1 1 0.0 5.0 3000.0 0.0",
       "its anchor level ZGLB     5.00 m is at or above the sea surface"},
      {"a fairlead under the sea bed", "body axes [m]\n48.0 13.0 -4.0", "body axes [m]\n48.0 13.0 -160.0",
       "its fairlead at z =  -160.00 m lies below its sea bed, the anchor level ZGLB  -150.00 m"},
      {"a line too short for the depth", "1 0 40 0 850.0 0.0", "1 0 40 0 100.0 0.0",
       "its length   100.00 m does not reach down the fairlead's height   146.00 m above its anchor"},
      {"a sea bed too steep", kChar, "1 1 30.0 -150.0 3000.0 0.0",
       "its sea bed slopes by SLOPE =  30.00 deg"},
  };
  const std::string sound = spread_barge();
  {
    TempDir dir;
    const ProgramResult k = StaticBatch{.system = sound,
                                        .commands = "READ_SYS\nSTA_EXIT\n",
                                        .sysid = "TEST",
                                        .command_file = "read.cmd"}
                                .run(VORK_PROGRAM);
    ASSERT_EQ(k.status, 0) << k.output << read_file("prs-TEST.lis");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const ProgramResult k = StaticBatch{.system = with(sound, c.from, c.to),
                                        .commands = "READ_SYS\nSTA_EXIT\n",
                                        .sysid = "TEST",
                                        .command_file = "read.cmd"}
                                .run(VORK_PROGRAM);
    const std::string print = read_file("prs-TEST.lis");
    EXPECT_NE(k.status, 0) << k.output;
    EXPECT_NE(print.find(" *** ERROR: positioning element   1 of body  1"), std::string::npos)
        << print;
    EXPECT_NE(print.find("     " + c.reason), std::string::npos) << print;
  }
}

}  // namespace
}  // namespace vork
