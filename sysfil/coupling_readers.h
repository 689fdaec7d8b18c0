// The couplings of a system and the points they end at: the "COUP DATA" group with its ten
// element kinds (couplings.cpp, coupling_lines.cpp, coupling_contacts.cpp, docking_cone.cpp),
// the "COUP POIN" sub-group of a body (coupling_points.cpp) and the characteristic of a
// fixed-elongation coupling in series with a pipe tensioner (pipe_tensioner.cpp).
//
// Records: the 40-word coupling record of array 53 (CouplingRecord) with the coupling's values in
// the double-precision array 54 from its word 6 on; the 27-word coupling-point record of array 157
// (CouplingPointRecord) with the point's reals in array 158. Lengths are in the system's length
// unit [L], forces [F], times [T]; no value is converted except angles and the moment stiffness
// (per degree in the file, per radian stored).
//
// Like every group reader they run in both scans: the first returns the sizes a record needs and
// stores nothing, the second checks, echoes and stores at the places it is handed, never past the
// room the first scan counted.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/system_records.h"
#include "platform/fio/text.h"
#include "sysfil/reader_support.h"

namespace vork {

// The places of one coupling element, as the coupling group hands them to its element reader.
// In the first scan `record` is a scratch record and the data and text places are null.
struct CouplingElement {
  int32_t* record;            // the coupling's 40-word record
  double* data;               // its values, from the next free value of array 54
  int64_t data_room;          // values free from `data` on (second scan)
  int32_t& record_length;     // out: the record length the element needs
  int32_t& data_length;       // out: its number of values
  int32_t* hla_slot;          // 30 words of text block C: the HLA coupling name
  int32_t* library_slot;      // 30 words of text block B: the external coupling library
  int32_t& read_flag;         // 0 before the element, -1 while read or faulty, 1 when stored
  int32_t& irest;             // out (wires): the restoring switch
  int32_t& user_libraries;    // IKEY 24, the user-library count of the system
  int32_t* library_starts;    // array 37 from its element 1 (second scan)
  int64_t library_capacity;   // its elements
  int32_t pass;
  int32_t print_level;
  int32_t lpu;
  int32_t& ierr;

  // The record's words and the values by their names (frame/coupling_records.h), from 1.
  CouplingRecord<int32_t> words() const { return CouplingRecord<int32_t>(record); }
  double& value(int32_t v) const { return data[v - 1]; }
};

// The element readers, their identifier card matched (the first read takes the next card).
// Each returns with the next card that begins with a letter current.
void RECOP1(const CouplingElement& e);  // "FIXE ELON COUP", force-elongation characteristic
void RECOP2(const CouplingElement& e);  // "SIMP WIRE COUP", wire with guide points
void RECOP3(const CouplingElement& e);  // "MULT WIRE COUP", one branch of a multiple wire
void RECOP4(const CouplingElement& e);  // "EXTE COUP FUNC", line of a user library
void RECOP5(const CouplingElement& e);  // "FEND COUP", fender point or roller against a plane
void RECOP6(const CouplingElement& e);  // "BUMP ELEM COUP", bumper segments
void READ_LIFT_LINE_COUPLING(const CouplingElement& e);  // "LIFT LINE COUP"
void REDCCP(const CouplingElement& e);  // "DOCK CONE COUP", docking cone between two ends
void RECOP9(const CouplingElement& e);  // "RATC COUP", ratchet
void RECO10(const CouplingElement& e);  // "MOME COUP", torsional spring and damper

// Forgets the card values the wire and ratchet readers keep from one coupling to the next;
// called at the start of every scan.
void reset_coupling_memory();

// Reads one "COUP DATA" group, coupling number `icpl` (the driver's count, already advanced),
// whose identifier card is current. ikey: the key data; text: array 13 from word 1; kcpl, rcpl:
// arrays 53 and 54 from their first element (second scan); next_real: the next free value of
// array 54 (advanced by the coupling's values in the second scan); restoring_wires: raised in the
// first scan for each wire with the restoring switch; library_starts and library_capacity:
// array 37. Returns with the next identifier card that is not an element identifier current.
void RECOPL(int32_t icpl, int32_t* ikey, int32_t* text, int32_t* kcpl, double* rcpl,
            int32_t& next_real, int32_t& restoring_wires, int32_t pass, int32_t* library_starts,
            int64_t library_capacity, int32_t print_level, int32_t term_level, int32_t ibatch,
            int32_t term_out, int32_t lpu, int32_t& ierr);

// Reads one "COUP POIN" sub-group whose identifier card is current. record: the point's 27-word
// record (scratch in the first scan); data: its reals, `real_room` words free from there (second
// scan); nreal (out): its real words. point_name, control_name, winch_name (out, 32 characters):
// the names the body reader registers. user_libraries: IKEY 24; library_starts and
// library_capacity: array 37. Returns -1 in `ierr` steps as the point's errors, -999 when the
// file ends or a name cannot be entered; the card after the point is current afterwards.
void RECOPO(int32_t pass, int32_t* record, float* data, int64_t real_room, int32_t& nreal,
            FStr point_name, FStr control_name, FStr winch_name, int32_t& user_libraries,
            int32_t* library_starts, int64_t library_capacity, int32_t print_level, int32_t lpu,
            int32_t& ierr);

// The characteristic of a fixed-elongation coupling in series with a pipe tensioner: from the
// coupling's n points (elongation d [L], force f [F], damping c) and the tensioner's pretension
// pt_f0 [F], stiffness pt_k0 [F/L] (both raised to their limits and written back) and stroke
// [L], the nn = n + 3 points of total elongation, force, damping and tensioner stroke. The
// forces must increase strictly. ierr 0, or -1 with a message and the trace.
void PTCHA1(int32_t n, const double* d, const double* f, const double* c, float& pt_f0,
            float& pt_k0, float stroke, int32_t nn, double* d_out, double* f_out, double* c_out,
            double* x_out, int32_t test_print_level, int32_t lpu, int32_t& ierr);

// ---- Pieces the element readers share ----------------------------------------------------

namespace sysfil {

// A text of the readers' own tables and choices as the echo routines take it.
inline FCStr txt(const char* s) { return FCStr(std::string_view(s)); }

// The element identifiers of a coupling group (the code is the CouplingType), and the
// identifiers at which a coupling's cards end: an element identifier or a top-level group.
inline constexpr FCStr kCouplingElementIds{
    "FIXEELONCOUP"
    "SIMPWIRECOUP"
    "MULTWIRECOUP"
    "EXTECOUPFUNC"
    "FENDCOUP    "
    "BUMPELEMCOUP"
    "LIFTLINECOUP"
    "DOCKCONECOUP"
    "RATCCOUP    "
    "MOMECOUP    "};
static_assert(kCouplingElementIds.size() == 12 * static_cast<std::size_t>(kCouplingKinds),
              "kCouplingElementIds: one 12-character identifier per coupling type");
inline constexpr IdTable kCouplingElementTable{kCouplingElementIds, kCouplingKinds};
inline constexpr IdTable kInCoupling[] = {kCouplingElementTable, kTopLevelTable};

// Begins an element in either scan: in the second the heading (two empty lines, the title
// between two rules of "="), then the element-read flag: a second element of one coupling is
// passed over with `second_message`, one error and the trace of `routine` at 8200 (false).
bool begin_element(const CouplingElement& e, std::string_view title, const char* routine,
                   std::string_view second_message = "*** ERROR, THIS COUPLING HAS BEEN READ BEFORE");
// An element abandoned after an error: its cards passed over up to the next element or group
// identifier (a card of the element that begins with a letter, such as an end card, is not
// taken for one).
void abandon_element();
// The end of an element's first scan: the cards up to the next identifier passed over.
void end_first_scan(const CouplingElement& e, int32_t record_length, int32_t data_length);
// The end of a stored element: the lengths reported, the flag set and the next card read.
void end_element(const CouplingElement& e, int32_t record_length, int32_t data_length);

// The damping law of a characteristic coupling: EXP, the interpolation method INTPOC (1..4) and
// the velocity limit VEMIC (not negative), echoed; an invalid method or limit costs two errors
// (false: the element is abandoned).
bool damping_law_valid(const CouplingElement& e, float exp, int32_t intpoc, float vemic,
                       const char* velocity_text);

// Whether the element's `values` fit in the room of the coupling data; a second scan that would
// store more than the first counted is refused with one error.
bool element_fits(const CouplingElement& e, int64_t values);

// One end card of a coupling (end 1 or 2). In the first scan the card is only read. In the
// second: the body form "CHBDY X Y Z" packs the identifier into `body_word` and stores the
// position at `xyz` (three values); otherwise the card's first item is a coupling-point name,
// entered in namespace 21 (a name used before is fatal), and the record word 28 + end receives
// minus its index. With `none_allowed` the name "@NONE" leaves the end unconnected: `state`
// (when given) receives 0, otherwise 2. False when the reading must stop (IERR -999).
bool read_end(const CouplingElement& e, int32_t end, CouplingWord body_word, double* xyz,
              bool none_allowed, int32_t* state, const char* routine);

// Both end cards of an element: their positions into ends[0..2] and ends[3..5]; with
// `none_allowed` the ends' states go to record words 27 and 28. False when the reading stops.
bool read_ends(const CouplingElement& e, double* ends, bool none_allowed, const char* routine);

// The failure card IFMOCO FTIME BTENS: modes 0 .. max_mode (another value counts one error),
// FTIME and BTENS at values 1 and 2, record words 18 and 19. False when the card cannot be
// decoded (one error). `upper` echoes the mode's description in capitals.
bool read_failure_card(const CouplingElement& e, int32_t max_mode, bool upper,
                       bool failure_texts_always);

// The HLA coupling name line into text block C; false when the file ended (IERR -999).
bool read_coupling_hla_name(const CouplingElement& e, std::string_view title,
                            const char* routine);

// Echo lines of the element readers, written when `echo` holds or the value is in error.
void echo_int(bool echo, FCStr text, FCStr name, int32_t v, bool bad, FCStr explanation,
              int32_t lpu);
void echo_real(bool echo, FCStr text, FCStr name, float v, bool bad, FCStr unit, int32_t lpu);
// An error line of an element reader: one empty line, then the text after one blank.
void element_message(int32_t lpu, std::string_view text);
// The table heading of a characteristic: an empty line, the title underlined, an empty line, the
// column titles (with `unit_indent` blanks before the unit row's first label) and an empty line.
void characteristic_heading(int32_t lpu, std::string_view title, bool spaced_units);
// One row of a characteristic: three values in exponent form, 10 wide with 4 digits.
void characteristic_row(int32_t lpu, double d, double f, double c);

// The line properties of a lift line or an external coupling function: DIA, EMOD, EMFACT, RLEN,
// FLEXC, DAMPSW on one card (RLEN tested with `test_length`), UWIA, WATFAC, CDN, CDL on the next,
// stored at values 17 to 26. False when a card cannot be decoded (one error).
bool read_line_properties(const CouplingElement& e, bool test_length, FCStr damping_text);

// The 32 characters of a coupling-point name entered in namespace 21 without the multiple-use
// test (guide points); its index, or 0 with IERR -999.
int32_t enter_point_use(FCStr name, const char* routine, int32_t label, int32_t lpu,
                        int32_t& ierr);

// The body reader's side of a "COUP POIN" sub-group of body ib: the point's record and reals at
// the system's running point count and words (arrays 157 and 158), counted into IKEY 154 and 155
// in the first scan; in the second its identifier entered in namespace 20 and its point-control
// and winch names in namespace 19 (a name used before is fatal). point_status: the body's status
// word 26 (1 after a point, -1 when the point exhausted the error budget).
void read_coupling_point(int32_t ib, int32_t* iwa, const int32_t* ipdms, int32_t& point_status,
                         int32_t pass, int32_t print_level, int32_t ibatch, int32_t term_out,
                         int32_t lpu, int32_t& ierr);
// Forgets the running point count; called at the start of every scan.
void reset_coupling_point_memory();

}  // namespace sysfil

}  // namespace vork
