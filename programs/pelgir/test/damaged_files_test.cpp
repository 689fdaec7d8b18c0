// Every importer refuses a file that is cut, damaged, empty or another program's: it names the
// line (or the record) where the file went wrong, fails with IERR -1, and the body held in
// memory stays word for word as it was. One table of cases over the six importers, each made
// from a file the importer takes whole.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "programs/pelgir/import/blenod.h"
#include "programs/pelgir/import/duve.h"
#include "programs/pelgir/import/importer_frame.h"
#include "programs/pelgir/import/moses.h"
#include "programs/pelgir/import/sif.h"
#include "programs/pelgir/import/terpax.h"
#include "programs/pelgir/import/wamit.h"
#include "programs/pelgir/test/body_fixture.h"
#include "programs/pelgir/test/importer_files.h"
#include "qob/store_layout.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using vork::testing::read_file;
using vork::testing::write_file;

std::string source_file(const std::string& relative) {
  return read_file(std::filesystem::path(VORK_SOURCE_ROOT) / relative);
}

struct ImporterCase {
  const char* name;
  Importer run;
  const char* file;  // the importer's default file name
  std::string good;  // a file it takes whole
  std::string answers = std::string(400, '\n');  // every default, unless the dialogue asks counts
};

std::vector<ImporterCase> importers() {
  return {
      {"TERPAX", RETRPX, "terpax_to_vork.dat",
       source_file("examples/moored-barge/terpax_to_vork.dat")},
      // The BLENOD dialogue asks the counts the file does not give: 2 directions, 2 frequencies,
      // L = 50.
      {"BLENOD", RBLND, "blenod.out", source_file("programs/pelgir/test/data/blenod_barge.out"),
       "\n\n\n\n\n2\n2\n50\n" + std::string(400, '\n')},
      {"SIF", [](Session& s, int32_t& e) { RSIF(s, s.icof, e); }, "G1.SIF",
       source_file("examples/moored-barge/barge.SIF")},
      {"DUVE", [](Session& s, int32_t& e) { RDUVE(s, s.icof, e); }, "duve.bin",
       testing::header({4, 8, 12}, {0, 90}) + testing::sections(3, 2)},
      {"MOSES", RMOSES, "hydro.hyd", testing::moses_file()},
      {"WAMIT", RWAMIT, "wamit.out", source_file("examples/moored-barge/barge.out")},
  };
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string joined(const std::vector<std::string>& lines, std::size_t n) {
  std::string out;
  for (std::size_t k = 0; k < n && k < lines.size(); ++k) out += lines[k] + "\n";
  return out;
}

bool number_token(const std::string& t) {
  if (t.empty()) return false;
  std::size_t digits = 0;
  for (char c : t) {
    if (std::isdigit(static_cast<unsigned char>(c))) ++digits;
    else if (c != '.' && c != '-' && c != '+' && c != 'E' && c != 'e') return false;
  }
  return digits > 0;
}

// The file with one number past `fraction` of its lines replaced by `token`: the last number of
// the first line from there that holds at least three numbers and nothing else (a table row),
// else of the first line there that holds a number beside its labels.
std::string damaged(const std::string& good, double fraction, const std::string& token) {
  std::vector<std::string> lines = lines_of(good);
  const auto from = static_cast<std::size_t>(fraction * static_cast<double>(lines.size()));
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t k = from; k < lines.size(); ++k) {
      std::istringstream in(lines[k]);
      std::vector<std::string> tokens, numbers;
      for (std::string t; in >> t;) {
        tokens.push_back(t);
        if (number_token(t)) numbers.push_back(t);
      }
      const bool row = tokens.size() >= 3 && numbers.size() == tokens.size();
      if (numbers.empty() || (pass == 0 && !row)) continue;
      const std::size_t at = lines[k].rfind(numbers.back());
      lines[k].replace(at, numbers.back().size(), token);
      return joined(lines, lines.size());
    }
  ADD_FAILURE() << "no number to damage";
  return good;
}

// The file cut after `fraction` of its lines, or inside the line there (at its middle).
std::string cut(const std::string& good, double fraction, bool inside_line) {
  const std::vector<std::string> lines = lines_of(good);
  const auto n = static_cast<std::size_t>(fraction * static_cast<double>(lines.size()));
  std::string out = joined(lines, n);
  if (inside_line && n < lines.size()) out += lines[n].substr(0, lines[n].size() / 2) + "\n";
  return out;
}

// The used words of the work space: the data base's control words, every array and the texts.
std::vector<int32_t> used_words(const Session& s) {
  const int32_t top = qob::ConstStore(s.iwa).next_free();
  return std::vector<int32_t>(s.iwa, s.iwa + (top - 1));
}

TEST(DamagedFiles, EveryImporterRefusesThemAndKeepsTheBody) {
  const std::vector<ImporterCase> all = importers();
  for (std::size_t k = 0; k < all.size(); ++k) {
    const ImporterCase& imp = all[k];
    const ImporterCase& other = all[(k + 1) % all.size()];
    struct Variant {
      std::string what, file;
    };
    const std::vector<Variant> variants = {
        {"cut after 30% of the lines", cut(imp.good, 0.3, false)},
        {"cut after 60% of the lines", cut(imp.good, 0.6, false)},
        {"cut inside the line at 90%", cut(imp.good, 0.9, true)},
        {"one number *** at 50%", damaged(imp.good, 0.5, "***")},
        {"one number NaN at 80%", damaged(imp.good, 0.8, "NaN")},
        {"empty", ""},
        {std::string("the ") + other.name + " file", other.good},
    };
    // The good file first: the cases below would pass for a reader that refuses everything.
    {
      BodyFixture f(imp.answers);
      write_file(imp.file, imp.good);
      int32_t ierr = 0;
      import_keeping_body(f.s, imp.run, ierr);
      EXPECT_EQ(ierr, 0) << imp.name << " good file\n" << f.print();
    }
    for (const Variant& v : variants) {
      BodyFixture f(imp.answers);
      testing::fill_body(f);
      write_file(imp.file, v.file);
      const std::vector<int32_t> before = used_words(f.s);
      const int32_t icof = f.s.icof;
      int32_t ierr = 0;
      import_keeping_body(f.s, imp.run, ierr);
      const std::string print = f.print();
      EXPECT_EQ(ierr, -1) << imp.name << ", " << v.what << "\n" << print;
      EXPECT_NE(print.find("Error detected at"), std::string::npos)
          << imp.name << ", " << v.what << "\n" << print;
      EXPECT_TRUE(used_words(f.s) == before) << imp.name << ", " << v.what;
      EXPECT_EQ(f.s.icof, icof);
    }
  }
}

// The example barge's WAMIT file cut at 40 places and with 36 numbers of its tables made "NaN" or
// a Fortran overflow field: every cut inside a period block and every damaged number is
// refused. A cut between two period blocks leaves a whole file of fewer periods (and one within
// the first block, between two sections, a whole file of fewer kinds), which is taken.
TEST(DamagedFiles, WamitTruncationsAndDamagedNumbers) {
  const std::string good = source_file("examples/moored-barge/barge.out");
  const std::vector<std::string> lines = lines_of(good);
  std::size_t first_period = 0, second_period = 0;
  while (lines[first_period].find("Wave period") == std::string::npos) ++first_period;
  for (second_period = first_period + 1; lines[second_period].find("Wave period") == std::string::npos;)
    ++second_period;
  // Whether a cut after line n leaves a whole file: the lines from n on reach, through blank
  // lines only, the next period block (fewer periods) or, within the first block, the next
  // section (the first block decides which kinds the file holds).
  const auto whole = [&](std::size_t n) {
    if (n <= first_period) return false;
    for (std::size_t k = n; k < lines.size(); ++k) {
      if (lines[k].find("Wave period") != std::string::npos) return true;
      if (k < second_period && (lines[k].find("DRIFT FORCES") != std::string::npos ||
                                lines[k].find("EXCITING") != std::string::npos))
        return true;
      if (lines[k].find_first_not_of(' ') != std::string::npos) return false;
    }
    return true;  // the file's own end
  };
  int32_t refused = 0, taken = 0;
  const auto import = [&](const std::string& file, bool whole, const std::string& what) {
    BodyFixture f(std::string(400, '\n'));
    testing::fill_body(f);
    write_file("wamit.out", file);
    const std::vector<int32_t> before = used_words(f.s);
    int32_t ierr = 0;
    import_keeping_body(f.s, RWAMIT, ierr);
    if (whole) {
      EXPECT_EQ(ierr, 0) << what << "\n" << f.print();
      ++taken;
      return;
    }
    EXPECT_EQ(ierr, -1) << what;
    EXPECT_NE(f.print().find("Error detected at line"), std::string::npos) << what;
    EXPECT_TRUE(used_words(f.s) == before) << what;
    ++refused;
  };
  for (int c = 1; c <= 40; ++c) {
    const std::size_t n = lines.size() * static_cast<std::size_t>(c) / 41;
    import(joined(lines, n), whole(n), "cut after line " + std::to_string(n));
  }
  EXPECT_GT(refused, 30);
  // Numbers of the table rows, spread over the file.
  std::vector<std::pair<std::size_t, std::size_t>> numbers;  // line, column
  for (std::size_t k = first_period; k < lines.size(); ++k) {
    std::istringstream in(lines[k]);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    if (tokens.size() < 3 || !number_token(tokens.back()) || !number_token(tokens.front())) continue;
    numbers.emplace_back(k, lines[k].rfind(tokens.back()));
  }
  ASSERT_GT(numbers.size(), 36u);
  for (int c = 0; c < 36; ++c) {
    const auto [k, at] = numbers[numbers.size() * static_cast<std::size_t>(c) / 36];
    std::vector<std::string> d = lines;
    const std::size_t end = d[k].find(' ', at);
    d[k].replace(at, (end == std::string::npos ? d[k].size() : end) - at, c % 2 ? "NaN" : "***********");
    import(joined(d, d.size()), false, "line " + std::to_string(k + 1) + ": " + d[k]);
  }
}

}  // namespace
}  // namespace vork::pelgir
