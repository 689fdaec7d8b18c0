// Reading a body back from a system description file. RESYST lists the bodies on the file, asks
// which one to read, reads that body with the system-description reader's body reader into a
// temporary system of its own and hands it to PUTBDY, which offers the groups one by one and
// copies those the user takes into the body held in memory. DMSBDY dimensions the temporary
// system between the reader's two scans.
//
// The temporary system is a data base of its own in a work space of its own, with the reader's
// array numbers (array 20 the body record, 21 its status words, 13 its texts): the reader's
// routines are used as they stand, and nothing of the body held in memory is touched until
// PUTBDY copies a group. It lives for one call of RESYST.
#pragma once

#include <cstdint>
#include <vector>

#include "programs/pelgir/body_data.h"
#include "qob/workspace.h"

namespace vork::pelgir {

// The temporary system: its work space, start-index table and the views PUTBDY reads.
struct ReadBackSystem {
  WorkspaceBlock words;                      // the work space
  std::vector<int32_t> ipdms = std::vector<int32_t>(1000, 0);  // start index per array number
  int32_t* iwa() const { return words.data(); }
  int32_t* ints(int32_t n) const { return words.data() + (ipdms[n - 1] - 1); }
  float* reals(int32_t n) const {
    return reinterpret_cast<float*>(words.data()) + (ipdms[n - 1] - 1);
  }
  int32_t elements(int32_t n) const;  // 0 when array n is not defined
  int32_t* key() const { return ints(kKeyArray); }
  int32_t kbody(int32_t w) const { return ints(kIkbdy)[w - 1]; }
  int32_t kstat(int32_t w) const { return ints(kIrbdy)[w - 1]; }
  // The first word of a group's text slot in the body's text block.
  const int32_t* text(int32_t slot) const;
};

void RESYST(Session& s, int32_t& ierr);
// Defines the temporary system's arrays from its key data (one body) and stores their starts.
void DMSBDY(ReadBackSystem& t, int32_t lpu, int32_t& ierr);
void PUTBDY(Session& s, const ReadBackSystem& t, int32_t& ierr);

}  // namespace vork::pelgir
