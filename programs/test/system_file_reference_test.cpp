// The reference of the system description file (docs/system-file.md) against the reader: every
// identifier of the reader's own tables is a heading of the page, and every example block of the
// page, put into a small system of two bodies, is read by the static program without an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "frame/spectrum_codes.h"
#include "frame/test/manual_pages.h"
#include "sysfil/catenary_system.h"
#include "sysfil/coupling_readers.h"
#include "sysfil/general_line_readers.h"
#include "sysfil/positioning_system.h"
#include "sysfil/reader_support.h"
#include "sysfil/sub_group_tables.h"
#include "sysfil/whole_cards.h"

namespace vork {
namespace {

using namespace testing;

const std::filesystem::path kPage =
    std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "system-file.md";

// The identifiers of a table as a user writes them: the three words of each entry, blanks
// trimmed, one blank between ("HLA COMMSPEC" is "HLA COMM SPEC").
std::vector<std::string> identifiers(const sysfil::IdTable& t) {
  std::vector<std::string> out;
  for (int32_t e = 0; e < t.n; ++e) {
    std::string id;
    for (int w = 0; w < 3; ++w) {
      std::string word(t.entries.data() + 12 * e + 4 * w, 4);
      word.erase(word.find_last_not_of(' ') + 1);
      if (word.empty()) continue;
      if (!id.empty()) id += ' ';
      id += word;
    }
    out.push_back(id);
  }
  return out;
}

// True when `id` stands in `line` as whole words.
bool names(const std::string& line, const std::string& id) {
  for (std::size_t at = line.find(id); at != std::string::npos; at = line.find(id, at + 1)) {
    const bool starts = at == 0 || std::string(" `,(").find(line[at - 1]) != std::string::npos;
    const std::size_t end = at + id.size();
    const bool ends = end == line.size() || std::string(" `,:)").find(line[end]) != std::string::npos;
    if (starts && ends) return true;
  }
  return false;
}

TEST(SystemFileReference, EveryIdentifierOfTheReaderIsAHeading) {
  std::vector<std::string> headings;
  for (const std::string& l : manual_lines(manual_text(kPage)))
    if (l.rfind("#", 0) == 0) headings.push_back(l);
  ASSERT_GT(headings.size(), 20u);
  const sysfil::IdTable tables[] = {
      sysfil::kTopLevelTable,      sysfil::kBodySubGroupTable,  sysfil::kMassSubGroupTable,
      kPositioningTable,           kCatenaryTable,              sysfil::kDpTable,
      sysfil::kCouplingElementTable, sysfil::kGeneralLineTable, sysfil::kHydroCouplingTable,
      sysfil::kConditionTable,     sysfil::kIrregularTable,     sysfil::kStiffnessIds,
      sysfil::kElementIds,         sysfil::kNewmanIds,          sysfil::kSmallSubGroupTable,
      sysfil::kDistSubGroupTable,  sysfil::kExportSubGroupTable, sysfil::kKindIds[0],
      sysfil::kKindIds[1],         sysfil::kKindIds[2],         sysfil::kKindIds[3],
      sysfil::kKindIds[5]};
  std::size_t checked = 0;
  for (const sysfil::IdTable& t : tables) {
    for (const std::string& id : identifiers(t)) {
      ++checked;
      bool found = false;
      for (const std::string& h : headings) found = found || names(h, id);
      EXPECT_TRUE(found) << "no heading names \"" << id << "\"";
    }
  }
  EXPECT_GT(checked, 100u);
}

// The page's list of the cards that need every value is the reader's own table, row by row.
TEST(SystemFileReference, CardsThatNeedEveryValueAreTheReadersTable) {
  std::vector<std::string> rows;
  bool in_section = false;
  for (const std::string& l : manual_lines(manual_text(kPage))) {
    if (l.rfind("#", 0) == 0) in_section = l == "### Cards that need every value";
    if (in_section && l.rfind("| ", 0) == 0 && l.rfind("| data groups", 0) != 0) rows.push_back(l);
  }
  std::vector<std::string> table;
  for (const sysfil::WholeCardEntry& e : sysfil::kWholeCards)
    table.push_back("| " + std::string(e.groups) + " | " + std::string(e.what) + " |");
  EXPECT_EQ(rows, table);
}

// The fenced example blocks of the page with their kind: the word after "```vork-".
struct Example {
  std::string kind;
  std::string cards;
  int line;
};
std::vector<Example> examples(const std::string& text) {
  std::vector<Example> out;
  bool in_block = false;
  int n = 0;
  for (const std::string& l : manual_lines(text)) {
    ++n;
    if (!in_block && l.rfind("```", 0) == 0) {
      in_block = true;
      // Every block of the page is an example that the test reads: one without its kind is a
      // fault of the page.
      EXPECT_EQ(l.rfind("```vork-", 0), 0u) << "line " << n << ": " << l;
      out.push_back({l.substr(l.find('-') + 1), "", n});
    } else if (in_block && l == "```") {
      in_block = false;
    } else if (in_block) {
      out.back().cards += l + "\n";
    }
  }
  EXPECT_FALSE(in_block) << "a block is not closed";
  return out;
}

std::string body(const std::string& name, const std::string& x, const std::string& groups) {
  const bool located = groups.rfind("BODY LOCA DATA\n", 0) == 0;
  return "BODY DATA SPEC\n" + name + "\nExample body\nof the reference\npage\n1\n" +
         (located ? "" : "BODY LOCA DATA\n" + x + " 0.0 0.0 0.0 0.0 0.0\n") + groups;
}

// The system in which an example is read: the block as it stands for a whole file, else two
// bodies BARGE and TUG with the block in the first body, in its positioning group, after the
// bodies or in the environment group.
std::string system_of(const Example& e) {
  if (e.kind == "file") return e.cards;
  std::string in_body, after_bodies;
  if (e.kind == "body") in_body = e.cards;
  else if (e.kind == "positioning") in_body = "POSI SYST DATA\nPositioning\nof the barge\n" + e.cards;
  else if (e.kind == "group") after_bodies = e.cards;
  else if (e.kind == "environment") after_bodies = "ENVI DATA SPEC\nEnvironment\nof the\nexample\n" + e.cards;
  else ADD_FAILURE() << "line " << e.line << ": no such kind of example: " << e.kind;
  return "SYST DESC VORK\nReference example\nof the system file\nreference\nm s Mg 9.81 1.025\n"
         "150.0\n" +
         body("BARGE", "0.0", in_body) + body("TUG", "100.0", "") + after_bodies + "END\n";
}

// An example's system read by the static program in a folder of its own: its status and
// output, its print file and the system file as written.
struct ReadByKeplan {
  ProgramResult run;
  std::string print, system;
};
ReadByKeplan read_by_keplan(const Example& e) {
  TempDir dir;
  ReadByKeplan out;
  out.run = StaticBatch{.system = system_of(e),
                        .commands = "READ_SYS\nSTA_EXIT\n",
                        .sysid = "REF",
                        .command_file = "read.cmd"}
                .run(VORK_KEPLAN);
  out.print = read_file(dir / "prs-REF.lis");
  out.system = read_file(dir / "sys-REF.dat");
  return out;
}

// The section of the page under the heading "### <heading>".
std::string page_section(const std::string& text, const std::string& heading) {
  const std::size_t from = text.find("\n### " + heading + "\n");
  EXPECT_NE(from, std::string::npos) << heading;
  if (from == std::string::npos) return "";
  return text.substr(from, text.find("\n### ", from + 1) - from);
}

TEST(SystemFileReference, EveryExampleIsReadByKeplan) {
  const std::vector<Example> all = examples(manual_text(kPage));
  ASSERT_GT(all.size(), 40u);
  std::set<std::string> kinds;
  for (const Example& e : all) {
    SCOPED_TRACE("example of line " + std::to_string(e.line));
    kinds.insert(e.kind);
    const ReadByKeplan k = read_by_keplan(e);
    const std::string& print = k.print;
    EXPECT_EQ(k.run.status, 0) << k.run.output << print;
    EXPECT_FALSE(has(print, "*** ERROR")) << print;
    // The reading went to its end: the summary of the system follows the last group.
    EXPECT_TRUE(has(print, "FORCE MODELS READ FOR EACH BODY")) << print;
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"body", "environment", "file", "group", "positioning"}));
}

// FIXE FORC ELON's example, as the page writes it, in the barge's positioning group after its
// mooring: a hawser slack closer than 100 m. The barge is held (every degree of freedom
// eliminated) 5 m towards the fixed point, 95 m from it: the element gives no force and no
// extrapolation warning; 5 m away, 105 m: half way up the table's last interval, 500 kN.
TEST(SystemFileReference, TheForceElongationExampleIsAHawserSlackBelowItsFirstDistance) {
  std::string block;
  for (const Example& e : examples(manual_text(kPage)))
    if (e.cards.rfind("FIXE FORC ELON\n", 0) == 0) block = e.cards;
  ASSERT_FALSE(block.empty());
  std::string barge = read_file(example_file("sys-DEMO.dat"));
  const std::size_t end = barge.find("ENVI DATA SPEC\n");
  ASSERT_NE(end, std::string::npos);
  barge.insert(end, block);
  for (const double offset : {5.0, -5.0}) {
    SCOPED_TRACE(offset);
    std::string commands = "READ_SYS\nMODIFY_ENV NONE NONE NONE\n";
    for (int dof = 1; dof <= 6; ++dof)
      commands += "MODIFY_DOF BARGE " + std::to_string(dof) + " 1\n";
    commands += "MOD_INI_POS BARGE 1 " + std::to_string(offset) +
                "\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\nPRINT_RES 1\nSTA_EXIT\n";
    TempDir dir;
    const ProgramResult r = StaticBatch{.system = barge, .commands = commands}.run(VORK_KEPLAN);
    const std::string print = read_file(dir / "prs-DEMO.lis");
    ASSERT_EQ(r.status, 0) << r.output << print;
    // Element 5 of the barge's table, after its four lines: FTOT and FX .. MZ [kN, kNm].
    const std::size_t table = print.rfind("Positioning element forces for");
    ASSERT_NE(table, std::string::npos) << print;
    const std::size_t row = print.find("\n       5 ", table);
    ASSERT_NE(row, std::string::npos) << print.substr(table, 1500);
    const std::vector<double> v =
        numbers_of(print.substr(row + 1, print.find('\n', row + 1) - row));
    ASSERT_EQ(v.size(), 8u) << print.substr(row, 200);
    const double tension = offset > 0.0 ? 0.0 : 500.0;
    EXPECT_NEAR(v[1], tension, 0.5);
    EXPECT_NEAR(v[2], tension, 0.5);  // along the global x the hawser runs, the barge level
    EXPECT_FALSE(has(print, "Lin. extrapolation")) << print;
  }
}

// The added masses of the Munk moment as the QUAD CURR COEF section quotes them, from the
// barge's own WAMIT file (nondimensional with the water density 1.025 t/m3): A22 - A11 at
// infinite frequency (the block "Wave period = zero") and at zero frequency ("Wave period =
// infinite"), their ratio, the moment the table takes for the difference at 30 deg, and the
// example's -849.14 kNm per (m/s)2 at 30 deg of its README, the infinite-frequency moment.
TEST(SystemFileReference, TheMunkMomentsAddedMassesAreTheBargesOwn) {
  const std::string out = read_file(example_file("barge.out"));
  const auto difference = [&](const std::string& block) {
    const std::size_t at = out.find(block);
    EXPECT_NE(at, std::string::npos) << block;
    double a11 = NAN, a22 = NAN;
    std::istringstream in(out.substr(at, 2000));
    for (std::string line; std::getline(in, line) && (std::isnan(a11) || std::isnan(a22));) {
      const std::vector<double> v = numbers_of(line);
      if (v.size() == 3 && v[0] == 1 && v[1] == 1) a11 = v[2];
      if (v.size() == 3 && v[0] == 2 && v[1] == 2) a22 = v[2];
    }
    return 1.025 * (a22 - a11);  // [t]
  };
  const double infinite = difference("Wave period = zero");
  const double zero = difference("Wave period = infinite");
  std::string text = manual_text(kPage);
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      text, m,
      std::regex("A22 - A11 is (\\d+) t at infinite frequency and (\\d+) t at zero frequency, "
                 "(\\d+) % less \\(the infinite-frequency moment (\\d+) % more\\)")));
  EXPECT_NEAR(std::stod(m[1]), infinite, 0.5);
  EXPECT_NEAR(std::stod(m[2]), zero, 0.5);
  EXPECT_NEAR(std::stod(m[3]), 100.0 * (1.0 - zero / infinite), 0.5);
  EXPECT_NEAR(std::stod(m[4]), 100.0 * (infinite / zero - 1.0), 0.5);
  const double s30c30 = std::sqrt(3.0) / 4.0;  // sin 30 deg cos 30 deg
  ASSERT_TRUE(std::regex_search(
      text, m,
      std::regex("(\\d+) t sin b cos b on the barge \\((\\d+) kNm per \\(m/s\\)\xc2\xb2 at 30 "
                 "deg\\)")));
  EXPECT_NEAR(std::stod(m[1]), infinite - zero, 0.5);
  EXPECT_NEAR(std::stod(m[2]), (infinite - zero) * s30c30, 0.5);
  const std::string readme = read_file(example_file("README.md"));
  EXPECT_NE(readme.find("-849.14 kNm per (m/s)² at 30 and 60 deg with the A22 - A11 = " +
                        std::to_string(static_cast<int>(std::lround(infinite))) + " t"),
            std::string::npos);
  EXPECT_NEAR(infinite * s30c30, 849.14, 0.01);
}

// WAVE DIRE PARA's answer to a long-crested sea: its first example (cosine spreading over 11
// directions) with one direction is refused with the message the page quotes, and the reading
// ends; the page's long-crested example (spreading code 0, the direction alone) is read as
// every example is, above.
TEST(SystemFileReference, OneDirectionOfACosineSpreadingIsRefusedAsThePageSays) {
  const std::string section = page_section(manual_text(kPage), "WAVE DIRE PARA");
  const std::vector<Example> blocks = examples(section);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_TRUE(has(blocks[1].cards, "\n23 0 0 0\n")) << blocks[1].cards;
  const std::vector<std::string> quoted = code_block_lines(section);
  ASSERT_EQ(quoted.size(), 1u);
  Example one = blocks[0];
  const std::string eleven = "\n0.0 2.0 11\n";
  ASSERT_TRUE(has(one.cards, "\n23 1 0 0\n") && has(one.cards, eleven)) << one.cards;
  one.cards.replace(one.cards.find(eleven), eleven.size(), "\n0.0 2.0 1\n");
  const ReadByKeplan k = read_by_keplan(one);
  const std::string& print = k.print;
  EXPECT_NE(k.run.status, 0) << k.run.output;
  EXPECT_TRUE(has(print, "\n     " + quoted[0] + "\n")) << quoted[0] << "\n" << print;
  EXPECT_FALSE(has(print, "FORCE MODELS READ FOR EACH BODY")) << print;
}

// FIRS ORDE MOTI's rotations are read in radians per unit wave amplitude: the page's example
// (its pitch table in radians) is read without a warning, as every example is above; the same
// table written in degrees is warned about once, with the value, the text the page quotes, and
// the line and group of its first card in degrees, and is read.
TEST(SystemFileReference, ARotationTransferFunctionInDegreesIsWarnedAbout) {
  const std::string text = manual_text(kPage);
  const std::vector<Example> blocks = examples(page_section(text, "FIRS ORDE MOTI"));
  ASSERT_EQ(blocks.size(), 1u);
  struct Case {
    const char* what;
    const char* first;  // the pitch table's cards
    const char* second;
    bool warned;
  };
  for (const Case& c : {Case{"radians", "1 1 0.025 -90.0", "1 2 0.02 -110.0", false},
                        Case{"degrees", "1 1 1.43 -90.0", "1 2 1.15 -110.0", true},
                        Case{"one card in degrees", "1 1 0.025 -90.0", "1 2 1.15 -110.0", true}}) {
    SCOPED_TRACE(c.what);
    Example e = blocks[0];
    for (const auto& [from_card, to_card] :
         {std::pair{"1 1 0.025 -90.0", c.first}, std::pair{"1 2 0.02 -110.0", c.second}}) {
      const std::string at = std::string("\n") + from_card + "\n";
      ASSERT_TRUE(has(e.cards, at)) << e.cards;
      e.cards.replace(e.cards.find(at), at.size(), std::string("\n") + to_card + "\n");
    }
    const ReadByKeplan k = read_by_keplan(e);
    const std::string& print = k.print;
    EXPECT_EQ(k.run.status, 0) << k.run.output << print;
    EXPECT_TRUE(has(print, "FORCE MODELS READ FOR EACH BODY")) << print;
    const std::string warning = " *** WARNING *** THE PITCH MOTION TRANSFER FUNCTION IS";
    EXPECT_EQ(has(print, warning), c.warned) << print;
    if (!c.warned) continue;
    const bool first_in_degrees = std::string(c.first) != "1 1 0.025 -90.0";
    const std::size_t w = print.find(warning);
    EXPECT_EQ(print.find(warning, w + 1), std::string::npos) << print;  // once per table
    const std::string value = first_in_degrees ? " 0.1430E+01" : " 0.1150E+01";
    EXPECT_TRUE(has(print, warning + value + " RAD PER UNIT WAVE AMPLITUDE:")) << print;
    EXPECT_TRUE(has(print, "ROTATIONS ARE READ IN RADIANS, NOT DEGREES")) << print;
    // The line of the first card in degrees, in the file as written.
    const std::string& system = k.system;
    const std::string card = first_in_degrees ? c.first : c.second;
    const std::size_t at = system.find(std::string("\n") + card + "\n");
    ASSERT_NE(at, std::string::npos);
    const long line = std::count(system.begin(), system.begin() + at + 1, '\n') + 1;
    EXPECT_TRUE(has(print, "LINE " + std::to_string(line) + " OF FILE")) << line << "\n" << print;
    EXPECT_TRUE(has(print, "IN DATA GROUP PITC MOTI TRAN")) << print;
  }
  // The page quotes the warning's text.
  EXPECT_TRUE(has(text, "THE ROLL MOTION TRANSFER FUNCTION IS ... RAD"));
}

// The table of spectrum codes is the reader's: every code of the code table once, in its order,
// with its echo text and the names of its card's parameters.
TEST(SystemFileReference, TheSpectrumCodesAreTheCodeTables) {
  const auto rows = table_rows(manual_text(kPage), "#### Spectrum codes");
  ASSERT_EQ(rows.size(), std::size(kWaveSpectra));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const WaveSpectrumKind& k = kWaveSpectra[i];
    ASSERT_EQ(rows[i].size(), 4u) << i;
    EXPECT_EQ(rows[i][0], std::to_string(k.code));
    EXPECT_EQ(rows[i][1], k.text);
    std::string names;
    for (int32_t p = 0; p < k.count; ++p)
      names += (p ? " `" : "`") + std::string(k.parameters[p]->name) + "`";
    EXPECT_EQ(rows[i][2], names) << k.code;
  }
}

}  // namespace
}  // namespace vork
