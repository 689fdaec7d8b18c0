#include "programs/pelgir/environment_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "programs/pelgir/system_writer.h"
#include "programs/pelgir/test/body_fixture.h"
#include "sysfil/environment_readers.h"
#include "sysfil/test/reading_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using vork::testing::read_file;
using vork::testing::write_file;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t b = 0;
  for (std::size_t e; (e = text.find('\n', b)) != std::string::npos; b = e + 1)
    out.push_back(text.substr(b, e - b));
  return out;
}
std::string text_of(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\n";
  return t;
}

// The edit files changed as a user would: line `at` (from 1) replaced.
struct EditScript {
  std::vector<std::pair<int, std::string>> edits;
  void operator()(const std::string& file) const {
    auto lines = lines_of(read_file(file));
    for (const auto& [at, text] : edits) {
      if (static_cast<std::size_t>(at) > lines.size()) lines.resize(static_cast<std::size_t>(at));
      lines[static_cast<std::size_t>(at) - 1] = text;
    }
    write_file(file, text_of(lines));
  }
};

const std::string kEq = "'" + std::string(50, '=');
const std::string kDash = "'" + std::string(50, '-');

// One condition of each kind made with the defaults (identifiers and one wave height typed),
// the text, the summary listing, and the merge into a new file: the file reads through the
// system reader with the values typed.
TEST(EnvironmentEditor, OneConditionOfEachKindReadsBackThroughTheReader) {
  const std::string answers =
      "3\n3\n0\n"                                // regular waves: New (edit file changed), Return
      "4\n3\nSEA1\n\nn\n\n3.5 0\n0\n"           // irregular: New, PM-1 Hs 3.5, Return
      "5\n3\nGALE\n\n\n\n\n\n\n\n\n0\n"        // wind: New, Davenport defaults kept, Return
      "6\n3\n0\n"                                // current: New, Return
      "7\nFirst line\nSecond line\n\n"           // text
      "2\n\n\n"                                  // summary (two pauses)
      "9\n0\n";                                  // write, leave
  BodyFixture f(answers);
  int n = 0;
  edit_file_stand_in() = [&](const std::string& file) {
    ++n;
    EditScript{{{5, file == "REGW.TMP" ? "REG1" : "CUR1"}}}(file);
  };
  int32_t ierr = 0;
  try { INPENV(f.s, ierr); } catch (...) { FAIL() << f.terminal(); }
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  EXPECT_EQ(n, 2);
  const std::string text = read_file("sys.dat");
  const std::vector<std::string> expected_env = {
      " ENVIRONMENT DATA SPECIFICATION", "'" + std::string(50, '*'), "First line", "Second line",
      "", kEq,
      " REGULAR WAVE SPECIFICATION", kEq, "'  CHREWA", "REG1", "'  NREGWA", "      1",
      "'  WAVAMP    WAVPER      PHASE       DIR",
      "  0.1000E+01  0.1000E+02  0.0000E+00  0.0000E+00", kEq,
      " IRREGULAR WAVE SPECIFICATION", kEq, "'  CHIRWA", "SEA1",
      "'  IWASP1    IWADR1    IWASP2   IWADR2", "      11       0       0       0", kDash,
      " WAVE SPECTRUM WIND", kDash, "'  SIWAHE", "  0.3500E+01", kDash,
      " WAVE DIRECTION PARAMETERS", kDash, "'  WADIR1   EXPO1   NDIR1",
      "    0.0       2.0     11", kEq,
      " WIND SPECIFICATION", kEq, "'  CHWIND", "GALE", "'  IWITYP", "      1",
      "'  WIDIR       ZREF        ALPHWI      WINREF       LEN         FRIC",
      "  0.0000E+00  0.1000E+02  0.1100E+00  0.2000E+02  0.1200E+04  0.2000E-02", kEq,
      " CURRENT SPECIFICATION", kEq, "'  CHCURR", "CUR1", "'  NCUR", "      1",
      "'  CURVEL     CURDIR      CURLEV", "  0.1000E+01  0.0000E+00  0.0000E+00", kEq};
  const auto lines = lines_of(text);
  const auto at = std::find(lines.begin(), lines.end(), expected_env[0]);
  ASSERT_NE(at, lines.end()) << text << f.print() << f.terminal();
  EXPECT_EQ(std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(expected_env.size())),
            expected_env)
      << text;
  // The new file's heading: units and depth before the group, END after it.
  EXPECT_NE(text.find("SYSTEM DESCRIPTION VORK"), std::string::npos);
  EXPECT_NE(text.find("\n    100.0\n"), std::string::npos);
  EXPECT_EQ(lines[lines.size() - 2], "END");

  // The summary as the listing lays it out.
  const std::string listing =
      "\n\n     Environment dsecription\n     -----------------------\n\n"
      "     First line\n     Second line\n"
      "\n\n     Regular waves\n     -------------\n\n     CHREG       NREG\n"
      "     --------    ----\n     REG1           1\n";
  const std::string irregular =
      "\n\n     Irregular waves\n     ---------------\n\n"
      "     CHIRWA      type  Hs    Per    Dir.  SP    type  Hs    Per    Dir   SP\n"
      "     --------    ----  ----  ----  -----  --    ----  ----  ----  -----  --\n"
      "     SEA1        PM-1   3.5   0.0     0.   0\n";
  EXPECT_NE(f.terminal().find(listing), std::string::npos) << f.terminal();
  EXPECT_NE(f.terminal().find(irregular), std::string::npos);
  EXPECT_NE(f.terminal().find("\n     GALE        Davenport      20.0     0.\n"),
            std::string::npos);
  EXPECT_NE(f.terminal().find("\n     CUR1          1    1.00     0.\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("ENV.TMP"));

  vork::testing::ReadRun r(text, 1);
  EXPECT_TRUE(r.printed("REGULAR WAVE SPECIFICATION")) << r.print();
  const float* rw = r.reals(kRrewav);
  EXPECT_EQ(rw[0], 1.0f);
  EXPECT_EQ(rw[1], 10.0f);
  EXPECT_EQ(r.reals(kWavsp1)[0], 3.5f);
  const float* wind = r.reals(kRwinpa);
  EXPECT_EQ(wind[kWindRefVelocity - 1], 20.0f);
  EXPECT_EQ(wind[kWindFifth - 1], 1200.0f);
  EXPECT_FLOAT_EQ(wind[kWindDrag - 1], 0.002f);
}

}  // namespace
}  // namespace vork::pelgir
