/* What the recording user library saw of its last call of each routine. Shared by the library
   and the tests that read it back through recorded_call_. */
#ifndef VORK_RECORDING_LIBRARY_H
#define VORK_RECORDING_LIBRARY_H
#include <stdint.h>

enum { kRecordedArgs = 32 };
enum { kRoutineDpexfo = 0, kRoutineGfexfo, kRoutineCpexfo, kRoutineHcomp, kRoutineDpref,
       kRecordedRoutines };

struct RecordedCall {
  int32_t calls;                 /* calls of the routine so far */
  int32_t nargs;                 /* arguments of the last call */
  const void* args[kRecordedArgs]; /* their addresses, position 1 first */
  int32_t stage;                 /* word 1 of the information block (position 5) */
  int32_t instance, sharing;     /* words 13 and 14 */
  float heave;                   /* hcomp_: the value of position 17 */
};
#endif
