// The error registry's summary print.
#include "windturbine/aero_errors.h"

#include <gtest/gtest.h>

#include <string>

#include "core/test/printed.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

const std::string kHead =
    "\n The aerodynamics module has encountered the following errors:\n\n\n";

// Pads a message to 70 columns after one leading blank, so that the counts line up. The
// subtraction is unsigned, so the text must not exceed 70 characters.
std::string slot(const std::string& text) { return " " + text + std::string(70 - text.size(), ' '); }

TEST(AeroErrorRegistry, SummaryLayout) {
  EXPECT_EQ(printed([] {
              AERO_ERROR_RESET();
              AERO_ERROR_SUMMARY(kOut);
            }),
            kHead);
  const std::string two = printed([] {
    AERO_ERROR_COUNT(kAeroNameNotFound);
    AERO_ERROR_COUNT(kAeroInterpolation);
    AERO_ERROR_COUNT(kAeroInterpolation);
    // Codes 0 and 53 leave no line in the expected text: a count outside the known messages is
    // dropped.
    AERO_ERROR_COUNT(0);
    AERO_ERROR_COUNT(53);
    AERO_ERROR_SUMMARY(kOut);
    // Printing does not clear the registry, so this one count raises the second summary from 2 to
    // 3.
    AERO_ERROR_COUNT(kAeroInterpolation);
    AERO_ERROR_SUMMARY(kOut);
  });
  const std::string first = kHead + "\n" + slot("The airfoil name was not found.") +
                            " :   1 occurrences\n\n\n" +
                            slot("Error during coefficient interpolation.") +
                            " :   2 occurrences\n\n";
  const std::string second = kHead + "\n" + slot("The airfoil name was not found.") +
                             " :   1 occurrences\n\n\n" +
                             slot("Error during coefficient interpolation.") +
                             " :   3 occurrences\n\n";
  EXPECT_EQ(two, first + second);
  // No reset comes first, so the earlier messages may still be in this summary, hence the
  // substring search below. The count of 1000 overflows a three-column field and prints as
  // asterisks.
  const std::string many = printed([] {
    for (int32_t i = 0; i < 1000; ++i) AERO_ERROR_COUNT(kAeroSpanwiseVelocity);
    AERO_ERROR_SUMMARY(kOut);
  });
  EXPECT_NE(many.find(slot("Warning, spanwise velocity is not negligible.") + " : *** occurrences"),
            std::string::npos)
      << many;
}

}  // namespace
}  // namespace vork
