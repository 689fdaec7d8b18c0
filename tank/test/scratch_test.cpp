/*
 * Runs the tank calculation on a box and then on two cylinder placements, and prints the error
 * code, volume, centre of gravity and liquid level for reading by eye. Nothing is asserted. The
 * calls share the stored tank, so their order matters: third argument 0 goes with a new geometry,
 * 1 with a repeat.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "dynamics/time_dependent_mass.h"
#include "tank/tank_geometry.h"
#include "frame/core/test/printed.h"

namespace vork {
namespace {
TEST(Scratch, Box) {
  testing::ScopedRuntime rt;
  int32_t itype[5] = {2}, iadd[5] = {1};
  float posdim[35] = {0, 10, -5, 3, 5, -2, 0};
  float cog[3], vol = 0;
  int32_t ierr = 0;
  CALCCOG5(1, 1, 0, 5, 1, 0.5f * 500, 1.0f, 5, 0, 0, itype, iadd, posdim, cog, vol, 6, ierr);
  printf("ierr %d vol %g cog %g %g %g level %g\n", ierr, vol, cog[0], cog[1], cog[2], tdm_tank().level);
  CALCCOG5(1, 1, 1, 5, 1, 0.25f * 500, 1.0f, 5, 0, 0, itype, iadd, posdim, cog, vol, 6, ierr);
  printf("ierr %d vol %g cog %g %g %g level %g\n", ierr, vol, cog[0], cog[1], cog[2], tdm_tank().level);
  // Only the 5 and 3 differ from the call before, so any change in the printout comes from them.
  CALCCOG5(1, 1, 1, 5, 1, 0.25f * 500, 1.0f, 5, 5, 3, itype, iadd, posdim, cog, vol, 6, ierr);
  printf("ierr %d vol %g cog %g %g %g level %g\n", ierr, vol, cog[0], cog[1], cog[2], tdm_tank().level);
  float p2[35] = {5, 0, 0, 1, 20, 3, 3};
  itype[0] = 1;
  // Half of pi x 9 x 20, the volume for radius 3 and length 20; the full value is printed in
  // brackets.
  CALCCOG5(1, 1, 0, 5, 1, 0.5f * 3.14159f*9*20, 1.0f, 5, 0, 0, itype, iadd, p2, cog, vol, 6, ierr);
  printf("cyl ierr %d vol %g (%g) cog %g %g %g level %g\n", ierr, vol, 3.14159*9*20, cog[0], cog[1], cog[2], tdm_tank().level);
  float p3[35] = {5, 0, -10, 3, 20, 3, 3};
  CALCCOG5(1, 1, 0, 5, 1, 0.5f * 3.14159f*9*20, 1.0f, 5, 0, 0, itype, iadd, p3, cog, vol, 6, ierr);
  printf("vcyl ierr %d vol %g (%g) cog %g %g %g level %g\n", ierr, vol, 3.14159*9*20, cog[0], cog[1], cog[2], tdm_tank().level);
}
}  // namespace
}  // namespace vork
