#include "cosim/noop/null_bridge.h"

#include <gtest/gtest.h>

#include "core/hla_resign.h"

namespace vork {
namespace {

// The two entries with an effect, and entries that leave what the caller held.
TEST(NullBridge, AnswersAndLeavesTheCallersValues) {
  EXPECT_FALSE(NULL_VISUALIZATION_AVAILABLE());
  char separator = ';';
  NULL_PATH_SEPARATOR(separator);
  EXPECT_EQ(separator, ':');
  int32_t status = 17, handle = 5;
  NULL_RESIGN_FEDERATE(status);
  HLA_RESIGN_FEDERATE(status);
  NULL_GET_CLASS_HANDLE("KAV.Body", handle);
  EXPECT_EQ(status, 17);
  EXPECT_EQ(handle, 5);
  char text[4] = {'a', 'b', 'c', 'd'};
  NULL_GET_ERROR_MESSAGE_BUF(text, 4, status);
  EXPECT_EQ(std::string(text, 4), "abcd");
  double values[2] = {1.5, 2.5};
  NULL_GET_DOUBLE_ATTRIBUTE(1, 2, values, status);
  EXPECT_EQ(values[0], 1.5);
  EXPECT_EQ(status, 17);
}

}  // namespace
}  // namespace vork
