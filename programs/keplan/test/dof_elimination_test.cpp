// The elimination of degrees of freedom, interactively and by MODIFY_DOF.
#include "programs/keplan/dof_elimination.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/keplan/test/modification_fixture.h"

namespace vork {
namespace {

using testing::ModificationFixture;
using testing::occurrences;

void elidof(ModificationFixture& f, int32_t& ierr) {
  ELIDOF(f.key()[kNbdy], ModificationFixture::kBodyWords, f.ints(kIkbdy), f.ints(kMoelim),
         f.dialogue, 6, ModificationFixture::lpu(), ierr);
}

std::vector<int32_t> list_of(ModificationFixture& f, int32_t ib) {
  const int32_t* rec = f.eliminated(ib);
  return std::vector<int32_t>(rec + 1, rec + 1 + rec[0]);
}

// A degree of freedom given twice asks again after the input-error line; 0 clears a
// small-volume body's list down to its fixed rotations; a body whose motion is input is not
// offered. The report is that of the golden file.
TEST(EliminateDof, InteractiveListsWithRepeatAfterADuplicate) {
  ModificationFixture f(" Y\n 2\n 3 3\n 2\n 1 6\n Y\n 0\n", false);
  f.bodies({{"BARGE", 1}, {"BUOY", 3}, {"RIG", 4}});
  int32_t ierr = 0;
  elidof(f, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  EXPECT_EQ(list_of(f, 1), (std::vector<int32_t>{1, 6}));
  EXPECT_EQ(list_of(f, 2), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(list_of(f, 3), std::vector<int32_t>{});
  EXPECT_EQ(f.print(), testing::read_file(testing::data_path("elidof_interactive.lis")));
  const std::string t = f.terminal();
  EXPECT_EQ(occurrences(t, "*** INPUT ERROR, Multiple  specification of degree of freedom"), 1)
      << t;
  EXPECT_EQ(t.find("RIG"), std::string::npos);
  EXPECT_NE(t.find("Specification of degrees of freedoms to be"), std::string::npos);
}

// MODIFY_DOF on the entries after the fixed ones: a listed one with flag 1 and an unlisted one
// with flag 0 change nothing, flag 0 removes, flag 1 appends. A small-volume body's rotations
// are refused, and so is a list that holds a degree of freedom twice (which would otherwise be
// searched again and again).
TEST(EliminateDof, BatchSwitchesOneDegreeOfFreedom) {
  struct Case {
    int32_t body;
    std::vector<int32_t> before;
    int32_t dof;
    bool eliminate;
    std::vector<int32_t> after;
    int32_t status;
  } cases[] = {
      {1, {2, 5}, 5, true, {2, 5}, 0},
      {1, {2, 5}, 3, false, {2, 5}, 0},
      {1, {2, 5}, 2, false, {5}, 0},
      {1, {2, 5}, 1, true, {2, 5, 1}, 0},
      {1, {}, 6, true, {6}, 0},
      {2, {4, 5, 6}, 2, true, {4, 5, 6, 2}, 0},
      {2, {4, 5, 6, 1, 2, 3}, 3, true, {4, 5, 6, 1, 2, 3}, 0},
      {2, {4, 5, 6}, 4, true, {4, 5, 6}, -1},
      {2, {4, 5, 6, 1}, 6, false, {4, 5, 6, 1}, -1},
      {1, {2, 2}, 2, false, {2, 2}, -1},
      {1, {1, 1, 2, 3, 4, 5}, 6, true, {1, 1, 2, 3, 4, 5}, -1},
  };
  for (const Case& c : cases) {
    ModificationFixture f("", true);
    f.bodies({{"BARGE", 1}, {"BUOY", 3}});
    int32_t* rec = f.eliminated(c.body);
    rec[0] = static_cast<int32_t>(c.before.size());
    for (std::size_t i = 0; i < c.before.size(); ++i) rec[1 + i] = c.before[i];
    BatchCommandBlock& b = batch_command_block();
    b.body = c.body, b.dof = c.dof, b.eliminate = c.eliminate;
    int32_t ierr = 0;
    elidof(f, ierr);
    const std::string label = std::to_string(c.body) + " dof " + std::to_string(c.dof);
    EXPECT_EQ(ierr, c.status) << label;
    EXPECT_EQ(list_of(f, c.body), c.after) << label;
    EXPECT_EQ(f.terminal(), "") << label;
    const std::string p = f.print();
    if (c.status == 0) {
      const std::size_t m = c.body == 2 ? 3 : 0;
      std::string lines;
      for (std::size_t i = m; i < c.after.size(); ++i)
        lines += "     Degree of freedom no. " + std::to_string(c.after[i]) + " is eliminated\n";
      if (lines.empty()) lines = "     No degrees of freedom are eliminated\n";
      EXPECT_NE(p.find("------\n \n" + lines), std::string::npos) << label << "\n" << p;
    } else {
      EXPECT_NE(p.find("ELIDOF"), std::string::npos) << label;
    }
  }
}

}  // namespace
}  // namespace vork
