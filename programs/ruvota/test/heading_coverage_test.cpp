// The rule by which a heading list holds a body's start heading: strictly between its ends
// (the yaw leaves its start at once, and the interpolation needs a heading on either side),
// after the turns of 2 pi that bring the yaw to the list; a list of one heading holds only
// the headings at it, unless it comes from a table of one direction that holds for every
// direction (drift, QTF and drift damping).
#include "programs/ruvota/heading_coverage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/geometry.h"

namespace vork {
namespace {

float deg(float d) { return d * kRadiansPerDegree; }

TEST(HeadingCoverage, StartHeadingStrictlyBetweenTheListsEnds) {
  // A window from -45 to 90 degrees, and one across the turn from 135 to 225 degrees.
  const std::vector<float> window = {deg(-45), deg(0), deg(45), deg(90)};
  const std::vector<float> across = {deg(135), deg(180), deg(225)};
  const float hair = deg(0.01f);
  struct Case {
    const std::vector<float>* list;
    float yaw;  // [rad]
    bool held;
  } const cases[] = {
      {&window, deg(-45), false},        {&window, deg(-45) + hair, true},
      {&window, deg(-45) - hair, false}, {&window, deg(90), false},
      {&window, deg(90) - hair, true},   {&window, deg(90) + hair, false},
      {&window, deg(0), true},           {&window, deg(315) - hair, false},
      {&window, deg(315) + hair, true},  {&window, deg(10) + deg(360), true},
      // The yaw is turned towards the list: -170 degrees is 190.
      {&across, deg(-170), true},        {&across, deg(135), false},
      {&across, deg(135) + hair, true},  {&across, deg(225), false},
      {&across, deg(-135) - hair, true}, {&across, deg(-135) + hair, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("yaw " + std::to_string(c.yaw / kRadiansPerDegree) + " deg, list from " +
                 std::to_string(c.list->front() / kRadiansPerDegree));
    for (bool one_holds_all : {false, true})
      EXPECT_EQ(heading_list_holds_start(c.yaw, static_cast<int32_t>(c.list->size()),
                                         c.list->data(), one_holds_all),
                c.held);
  }
  EXPECT_FALSE(heading_list_holds_start(0.0f, 0, window.data(), true));
}

// A list of one heading: a first-order table's holds the start heading at it (within
// 0.05 rad) only; a drift-like table's of one direction holds every start heading.
TEST(HeadingCoverage, OneHeadingList) {
  const float one[1] = {deg(30)};
  struct Case {
    float yaw;
    bool first_order_held;
  } const cases[] = {{deg(30), true},         {deg(30) + 0.049f, true}, {deg(30) - 0.049f, true},
                     {deg(30) + 0.051f, false}, {deg(30) - 0.051f, false}, {deg(-150), false},
                     {deg(30) + deg(360), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("yaw " + std::to_string(c.yaw / kRadiansPerDegree) + " deg");
    EXPECT_EQ(heading_list_holds_start(c.yaw, 1, one, false), c.first_order_held);
    EXPECT_TRUE(heading_list_holds_start(c.yaw, 1, one, true));
  }
}

}  // namespace
}  // namespace vork
