// The run-parameter file of a batch run: lines "key = value", one per key of the key table
// (forces/module/force_module.h kRunParKeys), read once into the run parameters, each key given
// marking its own "given" mark. The dialogues take a given key's value as their default in batch.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forces/module/force_module.h"
#include "platform/fio/parse.h"
#include "platform/fio/text.h"

namespace vork {

// Reads the run-parameter file `file_name` (72 characters) on `unit` into run_parameters(),
// which ALLOCATE_RUNPAR has sized. IERR: 0, -1 the file cannot be opened, -2 an illegal line or
// a file of more than kRunParMaxLines lines, -3 a value that does not read (not of the key's
// type, outside its limits, a scalar with a "/", no value or text after it, a list longer than
// the bodies) or a key given twice, -5 an unknown key; the message names the line, the key and
// what it allows.
void READRUNPAR2(FCStr file_name, int32_t unit, int32_t lpu, int32_t& ierr);

// Converts the letters "A" to "Z" of the first `length` characters of `text` to lower case.
void RUNPAR_LOWER_CASE(FStr text, int32_t length);

// What one line of the file did.
enum class RunParLine : int32_t {
  kSkipped = 0,      // empty or a comment
  kStored = 1,       // a key's value stored and marked given
  kIllegal = -2,
  kBadValue = -3,
  kUnknownKey = -5,
};

// Longest line, key and text value the file may hold; a longer one makes the line illegal.
inline constexpr std::size_t kRunParMaxLine = 512;
inline constexpr std::size_t kRunParMaxKey = 64;
inline constexpr std::size_t kRunParMaxText = 256;
inline constexpr int32_t kRunParMaxLines = 100000;

// The reader of one line, reused from line to line so that no line allocates.
class RunParLineReader {
 public:
  // Reads `line` into `p` (sized for `nb` bodies). The key as looked up (lower case, trailing
  // blanks removed) stays in key() for the messages.
  RunParLine read(std::string_view line, int32_t nb, RunParameters& p);
  const std::string& key() const { return key_; }
  // Why a value was refused (kBadValue): what the key allows.
  const std::string& reason() const { return reason_; }

 private:
  std::string key_;
  std::string reason_;
  std::vector<fio::ListItem> items_;
};

// The key table's entry of `name` (lower case, exact), or nullptr.
const RunParKeyDef* find_run_par_key(std::string_view name);

// Where the run-parameter file gave its keys: the file's name and the line of each key (0 while
// not given), kept for the questions that refuse a given value later on.
struct RunParSource {
  std::string file;
  std::array<int32_t, kRunParKeyCount> line{};
};
RunParSource& run_par_source();

// A given key's value that its question refuses, on `lpu`: " *** ERROR, Run parameter '<key>'",
// `value` (" = 5", " for body 2 = 4"), " : " and `allowed`; then the line and the file that gave
// it, as "     line 12 of file 'run.par'".
void refuse_run_parameter(int32_t lpu, RunParKey key, std::string_view value,
                          std::string_view allowed);
// The same lines for a given value that the run takes but warns of (severity "WARNING") or
// refuses ("ERROR"): " *** <severity>, Run parameter '<key>'", `value`, " : ", `why`, the line.
void report_run_parameter(int32_t lpu, std::string_view severity, RunParKey key,
                          std::string_view value, std::string_view why);

}  // namespace vork
