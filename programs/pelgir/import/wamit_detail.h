// Shared pieces of the WAMIT importer's sources (the scan, the table read and the driver): the
// line and search limits, the text helpers that cut and read the output file's lines, the period
// block kinds and the error messages. Not part of the public interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/trace.h"
#include "frame/defaults.h"
#include "platform/fio/put.h"
#include "programs/pelgir/import/importer_frame.h"
#include "programs/pelgir/import/wamit.h"
#include "programs/pelgir/import/wamit_qtf.h"

namespace vork::pelgir::wamit_detail {

inline constexpr int32_t kLineLength = 80;
inline constexpr int32_t kHeaderGuard = 10000;
inline constexpr int32_t kPeriodGuard = 10000;
inline constexpr std::string_view npos_view{};

inline bool has(const std::string& line, std::string_view key) {
  return line.find(key) != std::string::npos;
}

// Columns from (0-based) `from`, up to `to` (exclusive) or the end of the line.
inline std::string_view columns(const std::string& line, std::size_t from,
                                std::size_t to = std::string::npos) {
  if (from >= line.size()) return npos_view;
  return std::string_view(line).substr(from, to == std::string::npos ? std::string::npos
                                                                      : (to > from ? to - from : 0));
}

inline std::vector<std::string_view> items(std::string_view text, std::size_t most) {
  return line_items(text, most, 20);
}
inline bool decode(std::string_view item, double& v) { return item_value(item, v); }

// The item of the text from position k on, as items() cuts it, and k past it; empty at the
// text's end. The table rows are read through it, without a list of items per row.
inline std::string_view next_item(std::string_view text, std::size_t& k) {
  while (k < text.size() && (text[k] == ' ' || text[k] == ',')) ++k;
  std::size_t e = k;
  while (e < text.size() && text[e] != ' ' && text[e] != ',') ++e;
  const std::string_view item = text.substr(k, std::min<std::size_t>(e - k, 20));
  k = e;
  return item;
}

inline bool blank_text(std::string_view text) {
  std::size_t k = 0;
  return next_item(text, k).empty();
}

// A list-directed read of n values from the text: false when fewer values stand there or one
// does not read.
inline bool read_values(std::string_view text, double* v, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::string_view item = next_item(text, at);
    if (item.empty() || !decode(item, v[k])) return false;
  }
  return true;
}

inline void term(const Session& s, const std::string& line) {
  if (!BatchModeFlag()) fio::put(s.term(), line);
}

inline int32_t trace_error(const Session& s, const char* routine, int32_t label) {
  int32_t ierr = -1;
  TRACE_ERROR_RETURN(FCStr(std::string_view(routine)), label, s.lpu(), ierr);
  return -1;
}

inline int32_t line_error(const Session& s, const char* routine, int32_t label,
                          const TextLines& in, const std::string* line,
                          const std::string& why = std::string()) {
  return import_line_error(s, routine, label, "WAMIT output", in.line_number(), line, why);
}

// The file ended inside what it announced: reported at the line after its last one.
inline int32_t cut_error(const Session& s, const char* routine, int32_t label,
                         const TextLines& in, const std::string& what) {
  return import_line_error(s, routine, label, "WAMIT output", in.line_number() + 1, nullptr,
                           "The file ends inside " + what);
}

// The two limit blocks before the finite periods: "Wave period = infinite" (zero frequency)
// and "Wave period = zero" (infinite frequency). They hold added mass only and take no place in
// the tables over frequency.
enum PeriodKind : int32_t { kFinitePeriod, kInfinitePeriod, kZeroPeriod };
inline PeriodKind period_kind(const std::string& line, std::size_t k) {
  const std::size_t eq = line.find('=', k);
  if (eq == std::string::npos) return kFinitePeriod;
  const std::size_t b = line.find_first_not_of(' ', eq + 1);
  if (b == std::string::npos) return kFinitePeriod;
  const std::string_view v = std::string_view(line).substr(b);
  if (v.substr(0, 8) == "infinite") return kInfinitePeriod;
  if (v.substr(0, 4) == "zero") return kZeroPeriod;
  return kFinitePeriod;
}

// The second-order files offered ("Read QTF data ?"): answer 1 to read them; false (traced with
// `routine`) when the question fails.
bool offer_second_order_files(Session& s, const char* routine, int32_t& answer, int32_t& ierr);
// The second-order files of `base` chosen and read into a new RQTF (with the equal-frequency
// elements from the ".9" file where the difference file has none), made dimensional with the
// length scale `length`. A file that cannot be taken leaves q.kind 0 and the body's earlier table
// as it was; false only when the data base fails.
bool read_second_order_files(Session& s, const std::string& base, float length,
                             const char* routine, WamitQtf& q, int32_t& ierr);
// The modes 1 to 6 of status word `status` that are marked.
int32_t marked(const Session& s, int32_t status);
// The counts of the QTF group the second-order reader made (its DOF marks and start words it
// has set itself): its start word, the frequencies and directions of q, its model code.
void record_read_qtf(Session& s, const WamitQtf& q);
// The QTF's geometric symmetry code shown with where it came from (two lines), asked, and
// recorded with the group's text.
bool ask_qtf_symmetry(Session& s, const char* routine, const char* origin1, const char* origin2,
                      int32_t& isym, const std::string& text1, const std::string& text2,
                      int32_t& ierr);

// The groups of the first-order tables of nhead directions by nper frequencies after the nper +
// nhead words of frequencies and directions: the wave forces and the motions hold six DOFs of
// real and imaginary tables each, the drift forces only the DOFs marked, one after the other.
enum class TableGroup : int32_t { kWaveForce, kMotion, kDrift };
// A table group recorded: its counts, start word, symmetry code, the start word of each DOF's
// table, the count of DOFs marked, its "selected" line and its text.
void record_table_group(Session& s, TableGroup g, int32_t nper, int32_t nhead, int32_t isym,
                        const char* selected, const std::string& text1, const std::string& text2);
// The added mass and damping group of nper frequencies and `pairs` coefficient pairs recorded
// with its "selected" line and its text.
void record_added_mass_group(Session& s, int32_t nper, int32_t pairs, const std::string& text1,
                             const std::string& text2);

}  // namespace vork::pelgir::wamit_detail
