// The summary of a system just read, in the print file: the key counts, the key data of every
// body, the initial positions, the force models present per body, the coupling system, the
// positioning-element locations and the initial thruster configuration. The table routines also
// serve other callers: the positions table the static condition print, the positioning-element
// locations the positioning modification dialogue.
//
// Every routine only reads the model and writes on the unit it is given. Identifiers come from
// the namespace store (namespace 1 bodies, 10 couplings). Unit labels of the fixed heading lines
// are the generic ones ("(L)", "(DEG)", "(F)"); the echo lines convert theirs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/fio/text.h"

namespace vork {

// The whole summary on the print unit: the framed heading (only for echo > 0), then the tables
// below in order. The status of one table does not stop the next.
//   iwa, rwa, dwa  the work space as integers, single and double precision values
//   ipdms          the start of every numbered array in its own element kind
void PRINT_SYSTEM_SUMMARY(const int32_t* iwa, const float* rwa, const double* dwa,
                          const int32_t* ipdms, const int32_t* ikey, int32_t echo, int32_t lpu,
                          int32_t& ierr);

// The numbers of bodies, couplings and of the four kinds of environment conditions.
void PRINT_KEY_DATA(const int32_t* ikey, int32_t unit);

// Per body: its identifier, its mass (array 25, 7 values per body, the first the mass [M]) and
// its type code. A body identifier that cannot be found ends the table with ierr -1 and the
// trace "PRTBDY" at 2000 on trace_unit.
void PRTBDY(int32_t nbody, int32_t nikbdy, const int32_t* bodies, const float* masses,
            int32_t unit, int32_t trace_unit, int32_t& ierr);

// The static positions (array 22: x, y, z [L], roll, pitch, yaw [rad]) of all bodies, the
// angles printed in degrees.
void PRINT_INITIAL_POSITIONS(int32_t nbody, const float* positions, int32_t unit, int32_t& ierr);

// The matrix of force models read per body, in blocks of five bodies: one row per model with
// "  YES   " under each body that has it. hydro_pairs: array 17 (NBODY x NBODY, column by
// column; nullptr: no body is coupled); status: array 21, records of nirbdy words.
void PRINT_FORCE_MODELS(int32_t nbody, int32_t nikbdy, const int32_t* hydro_pairs,
                        const int32_t* bodies, int32_t nirbdy, const int32_t* status,
                        int32_t unit, int32_t& ierr);

// The couplings (records of nikcpl words in array 53, values in the double array 54) with their
// type, branch, end bodies and end coordinates as the coupling reader stores them. Nothing when
// there are no couplings. An identifier that cannot be found ends the table with ierr -1 and
// the trace "PRTCPL" at 2000 on trace_unit.
// An end at a coupling point (points: array 157, point_reals: array 158) is listed at the point's
// position with its name.
void PRTCPL(int32_t ncpl, int32_t nikcpl, const int32_t* couplings, const double* values,
            int32_t unit, int32_t trace_unit, int32_t& ierr, const int32_t* points = nullptr,
            const float* point_reals = nullptr);

// Per body with positioning elements: number, kind and both end points of every element (body
// axes, then global axes [L]). nfixbd = IKEY(25), maxelm = IKEY(45): the element k of a body has
// its integer record at body word nfixbd + k in kelm and its real record at body word
// nfixbd + maxelm + k in relm. Nothing when maxelm is 0.
void PRINT_POSITIONING_LOCATIONS(int32_t nbody, int32_t nikbdy, const int32_t* bodies,
                                 int32_t nfixbd, int32_t maxelm, const int32_t* kelm,
                                 const float* relm, int32_t unit, int32_t& ierr);

// Per body with thrusters: number, fixed or rotatable, direction [deg], force [F] and position in
// body axes [L]. The thruster k of a body has its integer record at body word
// nfixbd + 2 maxelm + k in kthr and its real record maxthr words further on in rthr. Nothing
// when maxthr = IKEY(74) is 0.
void PRINT_THRUSTER_TABLE(int32_t nbody, int32_t nikbdy, const int32_t* bodies, int32_t nfixbd,
                          int32_t maxelm, int32_t maxthr, const int32_t* kthr, const float* rthr,
                          int32_t unit, int32_t& ierr);

// The heading of a table of one body, as the summary and the static condition print write
// them: two blank lines, the title followed by the body identifier, its rule, one blank line and
// the column lines.
void write_body_table_heading(int32_t unit, std::string_view title, FCStr id,
                              std::string_view rule,
                              std::initializer_list<std::string_view> columns);

}  // namespace vork
