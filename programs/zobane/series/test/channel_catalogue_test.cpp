// The channel catalogue over one table of kinds and codes: response text, explanation and unit
// label (the generic label of the channel converted to the run's units), and the codes that each
// kind rejects.
#include "programs/zobane/series/channel_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/unit_labels.h"
#include "frame/coupling_equipment_channels.h"
#include "frame/dynamic_line_channels.h"
#include "frame/test/manual_pages.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

// Body 1 with three couplings (numbers 1, 2, 3; number 3 a moment coupling), two wave
// directions whose entry p of block b is 10 b + p degrees, and a DP controller of type `dp`.
struct Results {
  std::vector<int32_t> ikey = std::vector<int32_t>(200, 0);
  std::vector<int32_t> bodies = std::vector<int32_t>(200, 0);
  std::vector<int32_t> couplings = std::vector<int32_t>(30, 0);
  std::vector<float> directions = std::vector<float>(14, 0.0f);
  std::vector<int32_t> dp = std::vector<int32_t>(4, 0);
  ChannelContext ctx;
  explicit Results(int32_t dp_type) {
    ikey[25 - 1] = 100;
    ikey[74 - 1] = ikey[45 - 1] = ikey[50 - 1] = 1;
    bodies[75 - 1] = 3;
    for (int32_t e = 1; e <= 3; ++e) bodies[106 + e - 1] = e;
    couplings[2 * 10 + 5 - 1] = 10;
    for (int b = 1; b <= 7; ++b)
      for (int p = 1; p <= 2; ++p)
        directions[(b - 1) * 2 + p - 1] = static_cast<float>((10 * b + p) * 3.1415927 / 180.0);
    bodies[72 - 1] = 1;
    dp[1] = dp_type;
    ctx = {ikey.data(), 200, bodies.data(), 10, couplings.data(), 2, directions.data(),
           dp.data(), false};
  }
};

std::string unit(const char* generic) {
  return generic ? CONVERT_UNIT_LABEL(FCStr(std::string_view(generic))).cs().str()
                 : std::string(12, ' ');
}

TEST(Chanid, TextsAndUnitsOfEveryKind) {
  testing::ScopedRuntime r;
  set_unit_names(FCStr("m"), FCStr("s"), FCStr("Mg"));
  struct Case {
    int32_t iresp, icode, dp;
    const char* response;
    const char* explanation;  // trailing blanks trimmed
    const char* unit;         // generic label, nullptr for none
  } cases[] = {
      {1, 2, 1, "Wind velocity", "Velocity normal to main dir.", "(L/T)"},
      {2, 0, 1, "Wave elevation", "Total wave elevation", "(L)"},
      {2, 7, 1, "Wave elevation", "Wave elevation in direction   7", "(L)"},
      {3, 24, 1, "Wave particle motion", "Part. acc. in XG-dir.     Wave dir.   2", "(L/T*T)"},
      {3, 1, 1, "Wave particle motion", "Part. vel. in XG-dir.     Total motion", "(L/T)"},
      {4, 120037, 1, "Wave particle motion", "Wave elevation     El.  12Strip   3", "(L)"},
      {5, 52, 1, "Diffracted wave", "Part. vel. in YG-dirPoint   5", "(L/T)"},
      {6, 4, 1, "General line system force", "Gen_line Moment - XB axis - total", "(FL)"},
      {6, 30, 1, "General line system force", "Gen_line 3 Total force", "(F)"},
      {7, 1, 1, "Total body force", "XB force", "(F)"},
      {27, 6, 1, "Distributed element force", "Moment - ZB axis", "(FL)"},
      {12, 3, 1, "First-order wave force", "ZR force", "(F)"},
      {12, 22, 1, "First-order wave force", "YR force           12.0 deg", "(F)"},
      {17, 10013, 1, "Second-order wave drift force", "ZR_2 force         61.0 deg", "(F)"},
      {17, 14, 1, "Second-order wave drift force", "Moment - XR axis   31.0 deg", "(FL)"},
      {18, 25, 1, "QTF force", "Moment - YR axis   42.0 deg", "(FL)"},
      {20, 8, 1, "Positioning system force", "Fender f_tang    All elements", "(F)"},
      {20, 124, 1, "Positioning system force", "Moment - XB axis Element  12", "(FL)"},
      {20, 10031, 1, "Positioning system force", "Anchor tens.     Element   3", "(F)"},
      {20, 10032, 1, "Positioning system force", "Grounded len     Element   3", "(L)"},
      {20, 300071, 1, "Positioning system force", "XG node    7     Element   3", "(L)"},
      {20, 300003, 1, "Positioning system force", "ZG node    0     Element   3", "(L)"},
      {20, 9949992, 1, "Positioning system force", "YG node 4999     Element  99", "(L)"},
      {20, 350021, 1, "Positioning system force", "T seg  2 lower   Element   3", "(F)"},
      {20, 350122, 1, "Positioning system force", "T seg 12 upper   Element   3", "(F)"},
      {21, 1, 1, "Coupling elem. force", "XB force - total", "(F)"},
      {21, 11, 1, "Coupling elem. force", "XG force", "(F)"},
      {21, 31, 1, "Coupling elem. force", "XG moment", "(FL)"},
      {21, 38, 1, "Coupling elem. force", "Fend_cpl f_tang", "(FL)"},
      {21, 10011, 1, "Coupling elem. force", "Winch paid out", "(L)"},
      {21, 10032, 1, "Coupling elem. force", "Winch speed", "(L/T)"},
      {21, 10013, 1, "Coupling elem. force", "HC stroke", "(L)"},
      {21, 10014, 1, "Coupling elem. force", "HC force", "(F)"},
      {23, 9, 1, "Dynamic positioning estimators", "Estimated LF yaw velocity est.", "(deg/T)"},
      {23, 16, 2, "Dynamic positioning estimators", "HF surge frequency est.", "(1/T)"},
      {23, 30, 2, "Dynamic positioning estimators", "", nullptr},
      {23, 7, 3, "Dynamic positioning estimators", "DP variable no.   7", nullptr},
      {24, 1005, 1, "Specified force", "Specified moment  5", "(FL)"},
      {24, 12, 1, "Specified force", "Specified force  12", "(F)"},
      {25, 3, 1, "External force", "ZB force - total", "(F)"},
      {25, 27, 1, "External force", "Parameter 1 Force no.   2", nullptr},
      {25, 20, 1, "External force", "Abs.  value Force no.   2", "(F)"},
      {26, 32, 1, "Thruster force", "Direction thruster no.   3", "(deg)"},
      {28, 6, 1, "Wave drift damping force", "Moment - ZR axis", "(FL)"},
      {28, 13, 1, "Wave drift damping force", "B61_1 coeff        51.0 deg", nullptr},
      {28, 10029, 1, "Wave drift damping force", "B66_2 coeff        72.0 deg", nullptr},
      {29, 12, 1, "Global position", "YG translation LF motion", "(L)"},
      {33, 6, 1, "Global position", "ZG rotation    Total motion", "(deg)"},
      {30, 24, 1, "Global acceleration", "DDt_Euler_Xang       HF motion", "(deg/T*T)"},
      {31, 23, 1, "Local position", "ZL translation HF motion   22.0 deg", "(L)"},
      {31, 5, 1, "Local position", "YL rotation    HF motion", "(deg)"},
      {32, 14, 1, "Local velocity", "XL ang. vel.  LF motion", "(deg/T)"},
  };
  for (const Case& c : cases) {
    Results res(c.dp);
    char resp[40], expl[60], un[12];
    int32_t ierr = 5;
    CHANID(c.iresp, c.icode, FStr(resp, 40), FStr(expl, 60), FStr(un, 12), res.ctx, 1, 6, ierr);
    const std::string label = std::to_string(c.iresp) + "/" + std::to_string(c.icode);
    EXPECT_EQ(ierr, 0) << label;
    EXPECT_EQ(FCStr(resp, 40).trimmed(), c.response) << label;
    EXPECT_EQ(FCStr(expl, 60).trimmed(), c.explanation) << label;
    EXPECT_EQ(std::string(un, 12), unit(c.unit)) << label;
  }
}

// Codes a kind rejects (-3), kinds outside the catalogue and kind 22 (-1); a coupling index
// above the body's couplings and a wave direction above ND are rejected rather than read from
// another record.
TEST(Chanid, RejectedCodes) {
  testing::ScopedRuntime r;
  struct Case {
    int32_t iresp, icode, dp, ierr;
  } cases[] = {{1, 3, 1, -3},   {3, 7, 1, -3},   {7, 7, 1, -3},   {7, 0, 1, -3},
               {21, 0, 1, -3},  {21, 41, 1, -3}, {21, 19, 1, -3}, {12, 31, 1, -3},
               {17, 10031, 1, -3}, {20, 10033, 1, -3}, {20, 300074, 1, -3}, {20, 300070, 1, -3},
               {20, 350023, 1, -3}, {20, 350001, 1, -3}, {20, 99999, 1, -3}, {28, 30, 1, -3}, {29, 32, 1, -3}, {31, 37, 1, -3},
               {23, 13, 1, -3}, {23, 1, 4, -3},  {26, 13, 1, -3}, {0, 1, 1, -1},
               {34, 1, 1, -1},  {22, 1, 1, -1}};
  for (const Case& c : cases) {
    Results res(c.dp);
    char resp[40], expl[60], un[12];
    int32_t ierr = 0;
    CHANID(c.iresp, c.icode, FStr(resp, 40), FStr(expl, 60), FStr(un, 12), res.ctx, 1, 6, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.iresp << "/" << c.icode;
  }
}

// The text with every run of blanks made one blank, the ends trimmed.
std::string one_blank(const std::string& text) {
  std::string out;
  for (char ch : text)
    if (ch != ' ' || (!out.empty() && out.back() != ' ')) out += ch;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The response table of docs/zobane.md is the catalogue's: one row for every stored kind in
// order (kind 22 is never stored), its name as the listings give it, and the text and unit of
// the channel the row shows as CHANID gives them for the body above.
TEST(Chanid, TheManualsResponseTableIsTheCatalogues) {
  testing::ScopedRuntime r;
  set_unit_names(FCStr("m"), FCStr("s"), FCStr("Mg"));
  const std::string page = testing::manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" /
                                                "zobane.md");
  const auto rows = testing::table_rows(page, "## Stored responses by number");
  std::vector<int32_t> kinds;
  for (int32_t k = 1; k <= kResponseKinds; ++k)
    if (k != response_kinds::kJointForceKind) kinds.push_back(k);
  ASSERT_EQ(rows.size(), kinds.size());
  Results res(1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& cells = rows[i];
    ASSERT_EQ(cells.size(), 7u) << i;
    SCOPED_TRACE(cells[0]);
    EXPECT_EQ(std::stoi(cells[0]), kinds[i]);
    EXPECT_EQ(cells[1], response_kind_name(kinds[i]));
    ASSERT_GE(cells[3].size(), 3u);
    const int32_t code = std::stoi(cells[3].substr(1, cells[3].size() - 2));
    char resp[40], expl[60], un[12];
    int32_t ierr = 5;
    CHANID(kinds[i], code, FStr(resp, 40), FStr(expl, 60), FStr(un, 12), res.ctx, 1, 6, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(one_blank(std::string(expl, 60)), cells[4]);
    EXPECT_EQ(std::string(un, 12), unit(cells[5].c_str()));
  }
}

// The table of a coupling's stored channels in docs/system-file.md against the catalogue: the
// texts of each row's codes (10e, 10e + 1 to 10e + 3, ...) are those the catalogue gives the
// codes of a body's first coupling, in order; the codes 1 to 6 the page gives for the sums too.
TEST(Chanid, TheCouplingChannelsOfTheSystemFileReference) {
  testing::ScopedRuntime r;
  set_unit_names(FCStr("m"), FCStr("s"), FCStr("Mg"));
  const std::string page =
      testing::manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "system-file.md");
  const auto rows = testing::table_rows(page, "#### The stored channels of a coupling");
  ASSERT_EQ(rows.size(), 9u);
  const auto text_of = [](int32_t code) {
    Results res(1);
    char resp[40], expl[60], un[12];
    int32_t ierr = 0;
    CHANID(21, code, FStr(resp, 40), FStr(expl, 60), FStr(un, 12), res.ctx, 1, 6, ierr);
    EXPECT_EQ(ierr, 0) << code;
    return std::string(FCStr(expl, 60).trimmed());
  };
  std::vector<int32_t> seen, equipment;
  for (const std::vector<std::string>& cells : rows) {
    ASSERT_GE(cells.size(), 3u);
    // "10e", "10e + 7" or "10e + 1 to 10e + 3"; the equipment's "10000 + 10e + 1".
    const std::string base = "10000 + ";
    const bool on_equipment = cells[0].rfind(base, 0) == 0;
    std::vector<int32_t> offsets;
    std::istringstream code(on_equipment ? cells[0].substr(base.size()) : cells[0]);
    for (std::string w; code >> w;) {
      if (w == "+") {
        int32_t k = 0;
        code >> k;
        offsets.back() = k;
      } else if (w == "10e") {
        offsets.push_back(0);
      }
    }
    ASSERT_FALSE(offsets.empty()) << cells[0];
    if (offsets.size() == 2)
      for (int32_t k = offsets[0] + 1; k < offsets[1]; ++k) offsets.insert(offsets.end() - 1, k);
    std::vector<std::string> texts;
    std::istringstream names(cells[1]);
    for (std::string t; std::getline(names, t, ',');) {
      t.erase(0, t.find_first_not_of(' '));
      texts.push_back(t);
    }
    ASSERT_EQ(texts.size(), offsets.size()) << cells[0];
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      EXPECT_EQ(text_of((on_equipment ? kCouplingEquipmentCodeBase : 0) + 10 + offsets[i]), texts[i])
          << cells[0];
      (on_equipment ? equipment : seen).push_back(offsets[i]);
    }
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(equipment, (std::vector<int32_t>{kWinchPaidOutChannel, kWinchSpeedChannel,
                                             kCompensatorStrokeChannel, kCompensatorForceChannel}));
  // The sums over the body's couplings, body axes.
  EXPECT_TRUE(page.find("Codes 1 to 6 hold the sum over all the body's couplings (XB force - total "
                        "... Moment - ZB axis -\ntotal") != std::string::npos);
  EXPECT_EQ(text_of(1), "XB force - total");
  EXPECT_EQ(text_of(6), "Moment - ZB axis - total");
}

// The table of a dynamic line's stored channels in docs/ruvota.md against the catalogue: each
// row's code formula ("100000 e + 10 n + 1") taken at the page's e 3, n 7 and s 2 gives the
// row's text and unit; the rows are the layout's every kind of channel.
TEST(Chanid, TheDynamicLineChannelsOfTheTimeDomainPage) {
  testing::ScopedRuntime r;
  set_unit_names(FCStr("m"), FCStr("s"), FCStr("Mg"));
  const std::string page =
      testing::manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "ruvota.md");
  EXPECT_NE(page.find("here for e 3, n 7 and s 2"), std::string::npos);
  const auto rows = testing::table_rows(page, "#### The stored channels of a dynamic line");
  ASSERT_EQ(rows.size(), 7u);
  std::vector<int32_t> kinds;
  for (const std::vector<std::string>& cells : rows) {
    ASSERT_GE(cells.size(), 4u);
    // Terms "k" or "k x" joined by "+", x one of e, n and s.
    int64_t code = 0, term = 0;
    std::istringstream in(cells[0]);
    for (std::string w; in >> w;) {
      if (w == "+") {
        code += term;
        term = 0;
      } else if (w == "e" || w == "n" || w == "s") {
        term *= w == "e" ? 3 : w == "n" ? 7 : 2;
      } else {
        term = std::stoll(w);
      }
    }
    code += term;
    SCOPED_TRACE(cells[0] + " = " + std::to_string(code));
    Results res(1);
    char resp[40], expl[60], un[12];
    int32_t ierr = 5;
    CHANID(20, static_cast<int32_t>(code), FStr(resp, 40), FStr(expl, 60), FStr(un, 12), res.ctx,
           1, 6, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(one_blank(std::string(expl, 60)), cells[1]);
    EXPECT_EQ(std::string(un, 12), unit(cells[2].c_str()));
    const DynamicLineChannel c = dynamic_line_channel(static_cast<int32_t>(code));
    EXPECT_EQ(c.element, 3);
    kinds.push_back(c.kind * 10 + c.component);
  }
  EXPECT_EQ(kinds, (std::vector<int32_t>{11, 22, 31, 32, 33, 41, 42}));
}

// The table of a dynamic general line's stored nodes in docs/ruvota.md against the catalogue
// (response kind 6): each row's code at the page's e 3 and n 7 gives the row's text and unit, the
// rows X, Y and Z of the node; the codes the production side writes are the rows' formulas.
TEST(Chanid, TheDynamicGeneralLineNodesOfTheTimeDomainPage) {
  testing::ScopedRuntime r;
  set_unit_names(FCStr("m"), FCStr("s"), FCStr("Mg"));
  const std::string page =
      testing::manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "ruvota.md");
  EXPECT_NE(page.find("here for e 3 and n 7"), std::string::npos);
  const auto rows = testing::table_rows(page, "#### The stored nodes of a dynamic general line");
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t q = 0; q < rows.size(); ++q) {
    const std::vector<std::string>& cells = rows[q];
    ASSERT_GE(cells.size(), 4u);
    const int32_t k = static_cast<int32_t>(q) + 1;
    EXPECT_EQ(cells[0], "100000 e + 10 n + " + std::to_string(k));
    const int32_t code = dynamic_general_line_node_code(3, 7, k);
    EXPECT_EQ(code, 100000 * 3 + 10 * 7 + k);
    Results res(1);
    char resp[40], expl[60], un[12];
    int32_t ierr = 5;
    CHANID(6, code, FStr(resp, 40), FStr(expl, 60), FStr(un, 12), res.ctx, 1, 6, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(one_blank(std::string(expl, 60)), cells[1]);
    EXPECT_EQ(std::string(un, 12), unit(cells[2].c_str()));
    EXPECT_EQ(cells[3], "`store_dynamic_line_nodes`");
  }
  // A segment-end code of the catenary layout names nothing of a general line.
  Results res(1);
  char resp[40], expl[60], un[12];
  int32_t ierr = 0;
  CHANID(6, dynamic_line_segment_code(3, 2, kDynamicLineLowerEnd), FStr(resp, 40), FStr(expl, 60),
         FStr(un, 12), res.ctx, 1, 6, ierr);
  EXPECT_EQ(ierr, -3);
}

}  // namespace
}  // namespace vork
