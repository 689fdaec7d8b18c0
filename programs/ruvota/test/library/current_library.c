/* A user DP controller and heave compensation library for the time-domain runs: dpexfo_
   demands no force and appends one line per call to current.log in the working directory: the
   number of interface points, then the position (x, y, z) and the current velocity (u, v, w) of
   the first point as received (arguments 8 and 9). hcomp_ compensates nothing and appends one
   line per call to hcomp.log: the number of interface points, then the position of each. */
#include <stdint.h>
#include <stdio.h>

void dpexfo_(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, const int32_t* count,
             const float* positions, const float* currents, void* a10, void* a11, void* a12,
             void* a13, void* a14, void* a15, void* a16, void* a17, float* demand,
             int32_t* ierr) {
  (void)a1, (void)a2, (void)a3, (void)a4, (void)a5, (void)a6, (void)a10, (void)a11, (void)a12;
  (void)a13, (void)a14, (void)a15, (void)a16, (void)a17;
  for (int i = 0; i < 3; ++i) demand[i] = 0.0f;
  FILE* log = fopen("current.log", "a");
  if (!log) {
    *ierr = -1;
    return;
  }
  fprintf(log, "%d %.9g %.9g %.9g %.9g %.9g %.9g\n", *count, positions[0], positions[1],
          positions[2], currents[0], currents[1], currents[2]);
  fclose(log);
}

void hcomp_(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, const int32_t* count,
            const float* positions, void* a9, void* a10, void* a11, void* a12, void* a13,
            void* a14, void* a15, void* a16, void* a17, float* length, int32_t* ierr) {
  (void)a1, (void)a2, (void)a3, (void)a4, (void)a5, (void)a6, (void)a9, (void)a10, (void)a11;
  (void)a12, (void)a13, (void)a14, (void)a15, (void)a16, (void)a17;
  *length = 0.0f;
  FILE* log = fopen("hcomp.log", "a");
  if (!log) {
    *ierr = -1;
    return;
  }
  fprintf(log, "%d", *count);
  for (int32_t i = 0; i < *count; ++i)
    fprintf(log, " %.9g %.9g %.9g", positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
  fprintf(log, "\n");
  fclose(log);
}
