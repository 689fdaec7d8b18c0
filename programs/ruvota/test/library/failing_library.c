/* A user library whose DP controller (dpexfo_), DP reference (dpref_), heave compensation
   (hcomp_) and coupling (cpexfo_) routines all fail: each appends its name to entries.log in
   the working directory, so that a run shows which routine it reached, and returns IERR -4. */
#include <stdint.h>
#include <stdio.h>

/* Shared by the four entry points below, which differ only in the name they pass and in where ierr
   stands in their argument lists. The error code is set last and outside the log check, so the
   caller gets -4 even when entries.log cannot be opened. */
static void fail(const char* routine, int32_t* ierr) {
  /* Append mode keeps the lines of earlier calls, so the file lists the routines in call order;
     closing it on each call puts the line on file before the caller acts on the error. */
  FILE* log = fopen("entries.log", "a");
  if (log) {
    fprintf(log, "%s\n", routine);
    fclose(log);
  }
  *ierr = -4;
}

/* The 18th argument, the demand that current_library.c sets to zero, is left unwritten here. */
void dpexfo_(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
             void* a9, void* a10, void* a11, void* a12, void* a13, void* a14, void* a15,
             void* a16, void* a17, void* a18, int32_t* ierr) {
  (void)a1, (void)a2, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8, (void)a9;
  (void)a10, (void)a11, (void)a12, (void)a13, (void)a14, (void)a15, (void)a16, (void)a17;
  (void)a18;
  fail("dpexfo_", ierr);
}

/* Here ierr is the 17th argument, not the 19th as in dpexfo_ and hcomp_; a wrong count would write
   -4 through another pointer. */
void dpref_(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
            void* a9, void* a10, void* a11, void* a12, void* a13, void* a14, void* a15,
            void* a16, int32_t* ierr) {
  (void)a1, (void)a2, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8, (void)a9;
  (void)a10, (void)a11, (void)a12, (void)a13, (void)a14, (void)a15, (void)a16;
  fail("dpref_", ierr);
}

void hcomp_(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
            void* a9, void* a10, void* a11, void* a12, void* a13, void* a14, void* a15,
            void* a16, void* a17, void* a18, int32_t* ierr) {
  (void)a1, (void)a2, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8, (void)a9;
  (void)a10, (void)a11, (void)a12, (void)a13, (void)a14, (void)a15, (void)a16, (void)a17;
  (void)a18;
  fail("hcomp_", ierr);
}

/* The longest list: 29 ignored pointers, then ierr as the 30th. */
void cpexfo_(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
             void* a9, void* a10, void* a11, void* a12, void* a13, void* a14, void* a15,
             void* a16, void* a17, void* a18, void* a19, void* a20, void* a21, void* a22,
             void* a23, void* a24, void* a25, void* a26, void* a27, void* a28, void* a29,
             int32_t* ierr) {
  (void)a1, (void)a2, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8, (void)a9;
  (void)a10, (void)a11, (void)a12, (void)a13, (void)a14, (void)a15, (void)a16, (void)a17;
  (void)a18, (void)a19, (void)a20, (void)a21, (void)a22, (void)a23, (void)a24, (void)a25;
  (void)a26, (void)a27, (void)a28, (void)a29;
  fail("cpexfo_", ierr);
}
