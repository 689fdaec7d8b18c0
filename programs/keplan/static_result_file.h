// The static result file "psc-<system>-<initial condition>.lis": a plain text file in which the
// static program leaves its static results for other programs. It is a sequence of
// self-describing parts, each opening with the line "VORK_PSC_FILE", the run's date-and-time
// text and the keyword "'FILEPART" with the part's kind: "SFOR " (PRT_PSCFILE, written at the
// end of every static-condition print) or "EIVA " (PRT_PSCFILE2, dynamics/static_upward_calls.h,
// written by the eigenvalue print of a batch run). Keyword lines begin with an apostrophe and
// name the data on the line that follows.
//
// The file lives on the static-result unit (installation parameter 71). The first part of a run
// writes it anew, under the temporary name "<name>.part"; later parts follow the previous part.
// The eigen part closes the unit when it is complete; a part written after that opens the
// temporary again and is appended, so no part is ever written to a closed unit and none is lost.
// The temporary takes the name at the end of a run that ends well; a stop (a signal, a print file
// that cannot be written) or an error end removes it, so that a file that lacks the parts of a
// complete run never takes the name, and a write that fails leaves the earlier file as it was.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/text.h"

namespace vork {

// The file name: "psc", then "-" and the system identifier when it is not blank, then "-" and
// the initial-condition identifier when that is not blank, then ".lis". Each identifier
// (8 characters) has its blanks squeezed first; the name holds at most 50 characters.
std::string static_result_file_name(FCStr sysid, FCStr iniid);

// The static part of the file, for all bodies:
//   bodies, lrec  body key records (array 20) and their length IKEY(27)
//   ikey          the key data (array 11): NBODY = IKEY(26)
//   positions     static positions (array 22), x, y, z [L], roll, pitch, yaw [rad] per body
//   offsets       per body the offset of its static position from its initial position, in
//                 the same six components (doubles); null: the file carries no offsets
//   nslot         L = IKEY(220), force slots per body
//   body_forces   array 150: per body L six-vectors in body axes about the body origin [F, FL]
//   force_index   array 151: 7 words per body (start in array 152, then the element counts)
//   elem_forces   array 152: FTOT, FX, FY, FZ, MX, MY, MZ per element [F, FL]
//   date_time     the run's 17-character date-and-time text
// The element lines of a body list its positioning elements, couplings, thrusters, general
// lines, specified forces and external forces, in that order (the couplings are stored first).
// A file that cannot be opened or a body identifier that cannot be found: the messages on the
// terminal (outside batch mode) and in the print file, ierr -1, trace "PRT_PSCFILE".
void PRT_PSCFILE(const int32_t* bodies, int32_t lrec, const int32_t* ikey, const float* positions,
                 const double* offsets, int32_t nslot, const double* body_forces, const int32_t* force_index,
                 const float* elem_forces, FCStr sysid, FCStr iniid, FCStr date_time, int32_t lpu,
                 int32_t term_out, int32_t& ierr);

// Where the element-force records (array 152, 7 reals each) of body ib lie, by kind, from the
// element-force index (array 151): couplings first, then positioning elements, thrusters, general
// lines, specified forces and external forces.
struct ElementForceBlocks {
  const float* couplings;
  const float* positioning;
  const float* thrusters;
  const float* general_lines;
  const float* specified;
  const float* external;
  int32_t ncpl, nelm, nthr, nglin, nspf, nxfo;
};
ElementForceBlocks element_force_blocks(const int32_t* force_index, const float* elem_forces,
                                        int32_t ib);

// Whether the static result file is open on its unit in this run (false at program start and
// after the eigen part closed it).
bool static_result_file_open();

// The end of a run that ended well: closes the file when it is open and gives the temporary its
// name; after a failed write the temporary file goes, the earlier file stays and the print unit
// `lpu` is told why. False after a failure.
bool close_static_result_file(int32_t lpu);

// A run that ends with an error: an open file is closed and its temporary removed without taking
// the name, so the file of that name stays as it was before the run.
void discard_static_result_file();

}  // namespace vork
