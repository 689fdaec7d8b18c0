// The results of one time-domain run opened for export and the numbered list of its stored
// series: INIWUX loads the pregenerated data file, the initial condition file and the time
// series file's directory; CNTSER counts the series; LISTOR2 lists them on the print file and
// fills the series directory by which they are selected and fetched. Three text helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fio/text.h"
#include "programs/wuxter/export_state.h"

namespace vork {

// Series i (1-based) of the directory at index i - 1.
struct SeriesDirectory {
  std::vector<int32_t> ibnu;   // body number (NBODY + 1 the global pseudo-body)
  std::vector<int32_t> iresp;  // response kind 1..33
  std::vector<int32_t> ichan;  // channel ordinal within body and kind, from 1
  std::vector<int32_t> ident;  // the stored channel code
  std::vector<std::string> chanam;  // channel name, 36 characters
  std::vector<std::string> explanation;  // the channel's explanation, as listed
  std::vector<std::string> unit;         // its unit label in the run's units, "(m)"
  int32_t size() const { return static_cast<int32_t>(ibnu.size()); }
};

// Opens and loads the results; name_mode is the start-up's file-name mode for the question of
// the pregenerated data file. IERR 0 or -1 with the trace "INIWUX" and its checkpoint label.
void INIWUX(FCStr sysid, FCStr iniid, int32_t name_mode, ExportRun& ex, int32_t& ierr);

// NS = the sum of the 33 channel counts of the channel records of bodies 1..NBODY + 1
// (2 x half_length words each, array 655).
void CNTSER(int32_t& ns, int32_t nbody, int32_t half_length, const int32_t* storage);

// Lists every stored series on the print file and fills `dir` (capacity ns entries); count the
// number of series listed. IERR -1 with the trace "LISTOR" (label 300) when the catalogue
// rejects a channel.
void LISTOR2(SeriesDirectory& dir, int32_t& count, int32_t ns, ExportRun& ex, int32_t& ierr);

// Positions (1-based) of the first and last non-blank character of text(1:n); an empty text
// gives first = n and last = 0.
void TXTBND(FCStr text, int32_t n, int32_t& first, int32_t& last);
// Removes every blank from the first min(n, limit) characters, packs the others to the left and
// blank-fills the rest; kept receives the number of characters kept.
void DELBLK(FStr text, int32_t n, int32_t limit, int32_t& kept);
// Replaces every `from` by `to` in the first count characters.
void REPCHR(FStr text, int32_t n, char from, char to, int32_t count);

}  // namespace vork
