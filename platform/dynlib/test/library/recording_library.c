/* A user force library: each routine records the addresses of its arguments and the
   information block words it sees, writes position-numbered values into its outputs, and fails
   (IERR -7) when it enters with IERR 99. */
#include "recording_library.h"

/* One record for each routine, zero until its first call. Being static, it is shared by all
   handles on one loaded copy of the library. */
static struct RecordedCall recorded[kRecordedRoutines];

/* Hands out a pointer into the static array, not a copy, so a later call of the same routine
   changes what the caller sees. A number out of range gives null. */
const struct RecordedCall* recorded_call_(int32_t routine) {
  return routine >= 0 && routine < kRecordedRoutines ? &recorded[routine] : 0;
}

/* n may not exceed kRecordedArgs (32); the longest list here has 30. args[4] is position 5, the
   information block in all five routines, and must hold at least 14 words because word 14 is read. */
static void record(int32_t routine, int32_t n, void** args) {
  struct RecordedCall* r = &recorded[routine];
  const int32_t* info = (const int32_t*)args[4];
  /* The count adds up over calls, while the other fields are overwritten by each one. */
  r->calls++;
  r->nargs = n;
  for (int32_t i = 0; i < n; ++i) r->args[i] = args[i];
  r->stage = info[0];
  r->instance = info[12];
  r->sharing = info[13];
}

static void finish(int32_t* ierr) {
  /* Any other value is left as it came in, so the caller has to set IERR before the call. */
  if (*ierr == 99) *ierr = -7;
}

/* Every output single gets 100 * position + component. */
static void fill(float* out, int32_t position, int32_t n) {
  /* For position 24 with n = 6 this writes 2401 to 2406. The caller's area must have room for n
     singles. */
  for (int32_t i = 0; i < n; ++i) out[i] = (float)(100 * position + i + 1);
}

void dpexfo_(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
             void* a9, void* a10, void* a11, void* a12, void* a13, void* a14, void* a15,
             void* a16, void* a17, float* a18, int32_t* a19) {
  void* args[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17,
                  a18, a19};
  record(kRoutineDpexfo, 19, args);
  fill(a18, 18, 3);
  finish(a19);
}

void dpref_(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
            void* a9, void* a10, void* a11, void* a12, void* a13, float* a14, float* a15,
            float* a16, int32_t* a17) {
  void* args[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17};
  record(kRoutineDpref, 17, args);
  /* Three outputs in a row, at positions 14, 15 and 16, begin with 1401, 1501 and 1601, so an
     exchange of two of them is visible in the values. */
  fill(a14, 14, 2);
  fill(a15, 15, 3);
  fill(a16, 16, 3);
  finish(a17);
}

void hcomp_(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
            void* a9, void* a10, void* a11, void* a12, void* a13, int32_t* a14, void* a15,
            void* a16, void* a17, float* a18, int32_t* a19) {
  void* args[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17,
                  a18, a19};
  record(kRoutineHcomp, 19, args);
  /* Position 17 is read as a value during the call, since the address recorded above does not show
     what it held at that time. */
  recorded[kRoutineHcomp].heave = *(const float*)a17;
  *a14 = 1;
  *a18 = 1800.0f;
  finish(a19);
}

#ifndef VORK_NO_GFEXFO
/* When VORK_NO_GFEXFO is defined the library still loads but dlsym finds no gfexfo_, which gives
   status -2 on opening. */
void gfexfo_(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
             void* a9, void* a10, void* a11, void* a12, void* a13, void* a14, void* a15,
             void* a16, void* a17, void* a18, void* a19, void* a20, void* a21, void* a22,
             void* a23, float* a24, int32_t* a25) {
  void* args[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17,
                  a18, a19, a20, a21, a22, a23, a24, a25};
  record(kRoutineGfexfo, 25, args);
  fill(a24, 24, 6);
  finish(a25);
}
#endif

/* Positions 7 to 29 come from the caller's array of 23 pointers, so a28 and a29 are its entries 21
   and 22. */
void cpexfo_(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
             void* a9, void* a10, void* a11, void* a12, void* a13, void* a14, void* a15,
             void* a16, void* a17, void* a18, void* a19, void* a20, void* a21, void* a22,
             void* a23, void* a24, void* a25, void* a26, void* a27, float* a28, float* a29,
             int32_t* a30) {
  void* args[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17,
                  a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30};
  record(kRoutineCpexfo, 30, args);
  fill(a28, 28, 3);
  fill(a29, 29, 3);
  finish(a30);
}

#ifndef VORK_NO_MARKER
/* The body is empty because the marker word of a slot depends on whether this symbol is exported,
   not on what it does. */
void hlainit_(void) {}
#endif
