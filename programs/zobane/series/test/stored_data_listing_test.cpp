// The listing of stored data on the terminal: the summary table in its 84-column layout, series
// numbers that skip a body without channels, the origin row, the mode of the motion kinds, the
// channel detail with the catalogue's texts, and the answers that are asked again.
#include "programs/zobane/series/stored_data_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unit_labels.h"
#include "frame/namespaces.h"
#include "platform/process/runtime.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

constexpr int32_t kSlots = 40;

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}
std::string right(int32_t v, std::size_t w) {
  const std::string s = std::to_string(v);
  return std::string(w - s.size(), ' ') + s;
}
std::string trim_lines(const std::string& text) {
  std::string t;
  for (std::size_t p = 0, q; p < text.size(); p = q + 1) {
    q = text.find('\n', p);
    if (q == std::string::npos) q = text.size();
    std::string l = text.substr(p, q - p);
    while (!l.empty() && l.back() == ' ') l.pop_back();
    t += l + "\n";
  }
  return t;
}
// One summary row as its layout gives it.
std::string row(int32_t b, const char* id, int32_t i, const char* kind, const char* mode,
                int32_t n, int32_t first, int32_t last) {
  return " " + right(b, 4) + "   " + pad(id, 8) + right(i, 3) + "   " + pad(kind, 32) + "  " +
         pad(mode, 5) + right(n, 6) + right(first, 9) + " : " + right(last, 5);
}

// Bodies BARGE (kind 7: six channels; kind 29: two LF channels) and TUG (none), and the origin
// (kind 31: one channel).
struct Stored {
  std::vector<int32_t> storage = std::vector<int32_t>(3 * 2 * kSlots, 0);
  std::vector<int32_t> codes = {1, 2, 3, 4, 5, 6, 15, 11, 3};
  Stored() {
    const auto put = [&](int32_t b, int32_t i, int32_t n, int32_t first) {
      storage[(b - 1) * 2 * kSlots + 2 * (i - 1)] = n;
      storage[(b - 1) * 2 * kSlots + 2 * (i - 1) + 1] = first;
    };
    put(1, 7, 6, 1);
    put(1, 29, 2, 7);
    put(3, 31, 1, 9);
    int32_t ierr = 0, k = 0;
    NS_FREE_ALL();
    NS_INIT(29, ierr);
    NS_CREATE(1, 2, 8, 0, ierr);
    NS_ADD_ID("BARGE", k, 1, ierr);
    NS_ADD_ID("TUG", k, 1, ierr);
  }
  ~Stored() { NS_FREE_ALL(); }
};

TEST(Listor, SummaryAndChannelDetail) {
  // Body 5 names no record and one number is not a pair: both asked again; TUG's kind 7 has no
  // channels: the summary again; then the channels of BARGE's kind 29; body 0 ends.
  testing::ScopedRuntime r("5 7\n1\n2 7\n1 29\n0\n");
  set_unit_names(FCStr("m"), FCStr("s"), FCStr("Mg"));
  Stored s;
  ChannelContext ctx;
  int32_t ifile = 1, iresu = 1, pair[2] = {0, 0}, ierr = 0;
  LISTOR(kSlots, 2, s.storage.data(), s.codes.data(), ctx, ifile, iresu, pair, 6, {}, 6, ierr);
  EXPECT_EQ(ierr, 0);
  // Lines compared without trailing blanks (the text-line writer pads to 84 columns).
  const std::string out = trim_lines(r->captured());
  const std::string summary_row = row(1, "BARGE", 7, "Total body force", "", 6, 1, 6);
  EXPECT_EQ(summary_row.size(), 84u);
  const std::string table = trim_lines(
      "\n Summary of responses stored on time series file:\n\n"
      " IBDY    CHBDY  IRESP      RESPONSE                    MODE   # CHANNELS  Series no.\n" +
      std::string(84, '-') + "\n" + summary_row + "\n" +
      row(1, "BARGE", 29, "Global position time series", "LF", 2, 7, 8) + "\n" +
      row(3, "ORIGO", 31, "Local position time series", "HF", 1, 9, 9) + "\n\n");
  const std::size_t at = out.find(table);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_NE(out.find(table, at + 1), std::string::npos) << "the summary again";
  EXPECT_EQ(out.find(table, out.find(table, at + 1) + 1), std::string::npos);
  // Three questions before the second summary: body 5 and the single number are asked again.
  const std::string question = "\n BODY and RESPONSE no.\n";
  std::size_t asked = 0;
  for (std::size_t p = out.find(question); p < out.find(table, at + 1);
       p = out.find(question, p + 1))
    ++asked;
  EXPECT_EQ(asked, 3u);
  const std::string deg = trim_lines(CONVERT_UNIT_LABEL(FCStr("(deg)")).cs().str() + "\n");
  const std::string len = trim_lines(CONVERT_UNIT_LABEL(FCStr("(L)")).cs().str() + "\n");
  const std::string detail =
      "\nGlobal position time series for body BARGE contains:\n\n"
      "Chan. no   Id    Explanation                                 Unit\n\n"
      "     1      15    " + pad("YL rotation    LF motion", 40) + "    " + deg +
      "     2      11    " + pad("XG translation LF motion", 40) + "    " + len;
  EXPECT_NE(out.find(detail), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
