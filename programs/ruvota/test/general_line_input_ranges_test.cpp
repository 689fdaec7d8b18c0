// The general-line cards that cannot describe a line are refused on every road a user drives.
// keplan reads the system file and refuses it: the print file names the card, the item and
// where the card stands (or the node that lies under the sea bed), the run ends with an error
// and writes no initial condition. ruvota takes its system from that file alone, so its
// quasi-static and its dynamic runs of the system end with an error before their first step.
// Each case changes one item of the barge's general line (examples/moored-barge/sys-GLBARGE.dat).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "frame/test/example_runs.h"
#include "programs/ruvota/test/glbarge_runs.h"

namespace vork {
namespace {

using namespace testing;
using glbarge_runs::glbarge;
using glbarge_runs::with;

// The 1-based line of `file` on which `card` begins.
int32_t line_of(const std::string& file, const std::string& card) {
  const std::size_t at = file.find(card);
  EXPECT_NE(at, std::string::npos) << card;
  return 1 + static_cast<int32_t>(std::count(file.begin(), file.begin() + at, '\n'));
}

TEST(GeneralLineInputRanges, EveryRoadRefusesAnImpossibleLine) {
  const std::string kSection = "CHAIN76 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15";
  const std::string kBottom = "0.0 0.0 -150.0 0.0 0.0 1.0 500.0 -150.0 0.5 0.01 50";
  const struct Case {
    std::string what, from, to, message;
    bool located;  // the message gives the card's line
  } cases[] = {
      {"no diameter", kSection, "CHAIN76 0.0 2.1E8 0.52 1.13 0.87 2.4 1.15",
       "CROS SECT DEFI: DIA = 0 MUST BE ABOVE 0", true},
      {"a negative weight", kSection, "CHAIN76 0.076 2.1E8 0.52 -1.0 0.87 2.4 1.15",
       "CROS SECT DEFI: UWIA = -1 MUST BE ABOVE 0", true},
      {"no transverse drag", kSection, "CHAIN76 0.076 2.1E8 0.52 1.13 0.87 0.0 1.15",
       "CROS SECT DEFI: CDN = 0 MUST BE ABOVE 0", true},
      {"a negative tangential drag", kSection, "CHAIN76 0.076 2.1E8 0.52 1.13 0.87 2.4 -1.0",
       "CROS SECT DEFI: CDT = -1 MUST NOT BE NEGATIVE", true},
      {"heavier in water than in air", kSection, "CHAIN76 0.076 2.1E8 0.52 1.13 2.0 2.4 1.15",
       "CROS SECT DEFI: WATFAC = 2 MUST NOT BE ABOVE 1", true},
      {"no bed spring", kBottom, "0.0 0.0 -150.0 0.0 0.0 1.0 0.0 -150.0 0.5 0.01 50",
       "BOTT CONT DATA: BOTSTIF = 0 MUST BE ABOVE 0", true},
      {"a bed spring that pulls", kBottom, "0.0 0.0 -150.0 0.0 0.0 1.0 -1.0 -150.0 0.5 0.01 50",
       "BOTT CONT DATA: BOTSTIF = -1 MUST BE ABOVE 0", true},
      {"a bed facing down", kBottom, "0.0 0.0 -150.0 0.0 0.0 -1.0 500.0 -150.0 0.5 0.01 50",
       "BOTT CONT DATA: ZNBOT = -1 MUST BE ABOVE 0", true},
      {"an anchor under the bed", "ANCHOR FIXED GLOBAL 0.0 300.0 -150.0",
       "ANCHOR FIXED GLOBAL 0.0 300.0 -200.0",
       "LINE NODE ANCHOR (FIXED) OF LINE SYSTEM PORT LIES    50.000 BELOW THE SEA BED", false},
      {"a fairlead under the bed", "FAIR BODY LOCAL 0.0 15.0 -4.0 BARGE",
       "FAIR BODY LOCAL 0.0 15.0 -200.0 BARGE",
       "LINE NODE FAIR (ON A BODY) OF LINE SYSTEM PORT LIES", false},
  };
  const std::string sound = glbarge(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bad = with(sound, c.from, c.to);
    const std::string location =
        "LINE " + std::to_string(line_of(bad, c.to)) + " OF FILE sys-TEST.dat";
    TempDir dir;
    // keplan refuses to read it.
    const ProgramResult k = glbarge_runs::static_start(bad);
    const std::string static_print = read_file("prs-TEST.lis");
    EXPECT_NE(k.status, 0) << k.output;
    EXPECT_NE(static_print.find(c.message), std::string::npos) << static_print;
    if (c.located) {
      EXPECT_NE(static_print.find(location), std::string::npos) << static_print;
    }
    EXPECT_FALSE(std::filesystem::exists("ini-TEST-A1.qob"));
    for (const std::string extra : {"", "dynamic_general_lines = PORT\n"}) {
      SCOPED_TRACE(extra.empty() ? "quasi-static lines" : "dynamic lines");
      const ProgramResult r = UnattendedRun{
          .runpar = runpar_with({"power_of_2_fft = 11"}) + "number_simulation_steps = 20\n" + extra,
          .sysid = "TEST"}.run(VORK_PROGRAM);
      EXPECT_NE(r.status, 0) << r.output;
      EXPECT_FALSE(std::filesystem::exists("pre-TEST-A1.qob"));
    }
  }
}

}  // namespace
}  // namespace vork
