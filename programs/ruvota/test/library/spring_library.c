/* A user force library for the time-domain runs: gfexfo_ is a linear spring and damper in
   global x on the body of the force, F = F0 - k x - c u, with F0, k and c the force's first
   three real parameters, so that the body comes to rest at x = F0 / k. Every call appends one
   line to spring.log in the working directory: the call stage, the body, then the body's 12
   state values, its 9 rotation-matrix values and its 6 body-axis velocities as received
   (arguments 21 to 23), all of body 1, and the force returned. A negative stiffness is
   refused with IERR -3 and no force. */
#include <stdint.h>
#include <stdio.h>

void gfexfo_(void* a1, void* a2, void* a3, void* a4, const int32_t* info, void* a6, void* a7,
             void* a8, void* a9, void* a10, const float* record, void* a12, void* a13,
             void* a14, int32_t* axes, void* a16, void* a17, void* a18, void* a19, void* a20,
             const double* states, const double* rotations, const double* velocities,
             float* result, int32_t* ierr) {
  (void)a1, (void)a2, (void)a3, (void)a4, (void)a6, (void)a7, (void)a8, (void)a9, (void)a10;
  (void)a12, (void)a13, (void)a14, (void)a16, (void)a17, (void)a18, (void)a19, (void)a20;
  const int32_t body = info[2];
  const double* s = states + 12 * (body - 1);
  const float f0 = record[9], k = record[10], c = record[11];
  if (k < 0.0f) {
    *ierr = -3;
    return;
  }
  *axes = 0;
  for (int i = 0; i < 6; ++i) result[i] = 0.0f;
  result[0] = (float)(f0 - k * s[0] - c * s[6]);
  FILE* log = fopen("spring.log", "a");
  if (!log) {
    *ierr = -1;
    return;
  }
  fprintf(log, "%d %d", info[0], body);
  for (int i = 0; i < 12; ++i) fprintf(log, " %.17g", states[i]);
  for (int i = 0; i < 9; ++i) fprintf(log, " %.17g", rotations[i]);
  for (int i = 0; i < 6; ++i) fprintf(log, " %.17g", velocities[i]);
  fprintf(log, " %.9g\n", result[0]);
  fclose(log);
}
