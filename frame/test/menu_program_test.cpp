#include "frame/menu_program.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::ScopedRuntime;

TEST(MenuProgram, FailedItemLines) {
  ScopedRuntime rt;
  write_failed_item(6, "Body data manipulation", FCStr(std::string_view("pri-TEST.lis")));
  EXPECT_EQ(rt->captured(), "\n *** ERROR *** DURING EXECUTION OF : Body data manipulation" +
                                std::string(38, ' ') +
                                "\n     FURTHER INFORMATION ON PRINT FILE : pri-TEST.lis\n");
}

// The layout: two blank lines, the heading, a rule, the rows (Fw.3 after a 32-character text),
// the rule, the total, the closing rule, every line indented 5.
TEST(MenuProgram, CpuLogLayout) {
  ScopedRuntime rt;
  const CpuLogRow rows[2] = {{"FIRST                           ", 1.5f},
                             {"SECOND                          ", 12.25f}};
  const CpuLogLayout layout{"LOG", 12, 7, "TOTAL                           ", true};
  write_cpu_log(6, layout, rows, 2, 13.75f);
  EXPECT_EQ(rt->captured(),
            "\n\n     LOG\n     ------------\n"
            "     FIRST                             1.500\n"
            "     SECOND                           12.250\n"
            "     ------------\n"
            "     TOTAL                            13.750\n"
            "     ============\n\n");
}

}  // namespace
}  // namespace vork
