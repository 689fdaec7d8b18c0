// The name lookup that fills an array with a table's value: last match wins, switched off fills
// zeros, names compared on their first six characters.
#include "frame/array_by_name.h"

#include <gtest/gtest.h>

#include <vector>

namespace vork {
namespace {

TEST(FillArrayByName, LastMatchingEntryFillsTheArray) {
  const FCStr names[3] = {"FOUR2 ", "SPLIN3", "FOUR2"};
  const int32_t values[3] = {3, 5, 7};
  const struct {
    int32_t active;
    FCStr name;
    int32_t fill;
  } cases[] = {{1, "FOUR2 ", 7}, {1, "FOUR2 X", 7}, {1, "SPLIN3", 5}, {1, "TIMINT", 0},
               {0, "FOUR2 ", 0}};
  for (const auto& c : cases) {
    std::vector<int32_t> a(4, -1);
    int32_t out1 = -1, out2 = -1;
    FILL_ARRAY_BY_NAME(c.active, 3, names, values, c.name, 3, a.data(), out1, out2);
    EXPECT_EQ(a, (std::vector<int32_t>{c.fill, c.fill, c.fill, -1})) << c.name.str();
    EXPECT_EQ(out1, 0);
    EXPECT_EQ(out2, 1);
  }
}

}  // namespace
}  // namespace vork
