// The body data group of the system description file and the readers of its sub-groups that
// the body reader hands on: the body location and the body mass data.
//
// A body group is read twice: the first scan counts what the body needs into the key data and
// stores nothing; the second checks, echoes and stores into the body's key record (array 20),
// its group status record (array 21), its text block (array 13) and the per-body arrays. Every
// reader lowers IERR by one per input error, sets -999 for a fatal error (the end of the file
// inside the group among them) and returns with the card that follows its group current.
#pragma once

#include <cstdint>

#include "frame/system_records.h"
#include "platform/fio/text.h"

namespace vork {

// The running index into the integer scratch arrays 101 to 103 of the reading, with their
// capacity: 1000 elements while the first scan counts, the first scan's count in the second.
struct ScratchCursor {
  int32_t next = 1;
  int32_t capacity = 1000;
  bool exceeded = false;  // the capacity was exceeded and reported
  // Takes n entries from the cursor. Entries beyond the capacity are an input error: nothing
  // taken, false; the first time one error with its message (the lines after it add nothing).
  bool take(int32_t n, int32_t lpu, int32_t& ierr);
};

// The reading driver's running counts that the body reader raises over the bodies of one scan;
// the driver starts every scan with a fresh set.
struct BodyReadCounters {
  int32_t time_mass_record = 1;  // next free word of array 90 (10 words per time-dependent mass)
  int32_t time_mass_word = 1;    // next free word of array 91
  int32_t spec_forces = 0;       // "SPEC FORC" groups of the system so far
  int32_t ext_forces = 0;        // "EXTE FORC" groups of the system so far
  int32_t positioning_lines_c = 0;  // 120-character positioning lines of the first kind
  int32_t positioning_lines_d = 0;  // and of the second kind
  int32_t array161_units = 0;    // units of array 161 (10 reals each)
  int32_t array159_words = 0;    // size of array 159
  int32_t catenary_lines = 0;    // catenary lines of the system
  int32_t positioning_work = 0;  // words of the positioning work array 154
  int32_t element_int_next = 1;   // next free word of the positioning element arrays 41
  int32_t element_real_next = 1;  // and 42 (second scan)
  int32_t thruster_int_next = 1;  // next free word of the thruster arrays 49
  int32_t thruster_real_next = 1; // and 50 (second scan)
  int32_t spec_force_real_next = 1;  // next free word of the specified-force reals, array 46
  int32_t ext_int_next = 1;      // next free words of the external-force arrays 47 and 48
  int32_t ext_real_next = 1;
  int32_t ext_storage_next = 1;  // and of the external-force storage
  int32_t surface_int_next = 1;  // next free words of the lifting-surface arrays 162 and 163
  int32_t surface_real_next = 1;
  int32_t profile_elements = 0;  // largest element count of a catenary line with a profile
  int32_t members = 0;           // members of articulated structures
  int32_t qtf_column_word = 1;   // next free word of array 59 (ringing-mode column data)
  ScratchCursor scratch;
};

// Forgets what the body reader keeps from one body to the next (the last body type read and the
// distributed-element text cursors); the reading driver calls it at the start of every scan.
void reset_body_reader_memory();

// Reads one "BODY DATA SPEC" group, body number ib, whose identifier card is current. The arrays
// are those of the work space `iwa` at the starts IPDMS holds (in the first scan only the key
// data, array 11, is used). nikbdy and nirbdy are the record lengths of arrays 20 and 21 (the
// first scan passes 1 for nikbdy), rhow the water density, `module` the reading program's module
// code (1 input processing, 2 static analysis), `warnings` the read's warning count.
void REBODY(int32_t ib, int32_t* iwa, const int32_t* ipdms, int32_t nikbdy, int32_t nirbdy,
            float rhow, BodyReadCounters& counters, int32_t pass, int32_t& warnings,
            int32_t module, int32_t print_level, int32_t term_level, int32_t ibatch,
            int32_t term_out, int32_t lpu, int32_t& ierr);

// The body group as the readers of its hydrodynamic table groups see it: the body's key record,
// status record and text block in the second scan (scratch places and no text in the first),
// and `taken`, the words the body's groups took per start word (by body_pointer_slot), from
// which the next body's starts follow.
struct BodyTableContext {
  int32_t ib;
  int32_t* iwa;
  const int32_t* ipdms;
  int32_t pass;
  int32_t module;
  int32_t ibdtyp;
  int32_t print_level;
  int32_t ibatch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;
  int32_t* record;
  int32_t* status;
  int32_t* text;
  FCStr name;
  int64_t* taken;
  BodyReadCounters& counters;
};
// The position of a start word among kBodyPointerWords (-1 for another word).
int32_t body_pointer_slot(BodyWord w);
// One of the hydrodynamic table groups of a body, its identifier (sub-group `code`) matched:
// retardation functions, stiffness, damping, transfer functions, wind and current coefficients
// and wave-drift damping, each handed to its reader with its places (the body type decides
// whether a transfer-function or retardation group is kept).
void read_body_table_group(const BodyTableContext& c, int32_t code);

// "BODY LOCA DATA": the body's six words of array 22 (global x, y, z of its origin [L] and the
// rotations about the global axes, read in degrees and stored in radians) and its location
// status word (0 not read, -1 faulty, 1 read). A body of type 3 keeps only the rotation about Z.
void RELOCA(float* location, int32_t& status, int32_t pass, int32_t ibdtyp, int32_t print_level,
            int32_t lpu, int32_t& ierr);

// "BODY MASS DATA": the centre of gravity `cog` (3 reals), the mass and inertia `rmas` (7 reals),
// the added-mass matrix `amas` (36 reals, column by column, made symmetric) and the two
// description lines at `text` (30 words). Results: the gravity flag, the added-mass kind (0 none,
// 1 zero, 2 infinite frequency) and size (36 or 0), the time-dependent masses and their words;
// the status words 3, 4 and 58 of the body are updated. The time-dependent masses are read into
// the records from `tdm_records` (10 words each) and array 91 from `tdm_word`.
void REMASS(float* cog, float* rmas, float* amas, int32_t* text, int32_t& gravity,
            int32_t& mass_status, int32_t& added_status, int32_t& added_kind,
            int32_t& added_size, int32_t pass, int32_t ibdtyp, int32_t& tdm_status,
            int32_t& tdm_word, int32_t* tdm_records, float* tdm_reals, int32_t& tdm_count,
            int32_t& tanks, int32_t& tank_portions, int32_t& tdm_words, int32_t print_level,
            int32_t term_level, int32_t term_out, int32_t lpu, int32_t& ierr);

}  // namespace vork
