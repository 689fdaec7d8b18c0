// Test support: a system description file read by the reading driver in a fresh runtime and
// working directory, with the print file, the status and views of the system read.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"
#include "qob/workspace.h"
#include "dialogue/card_reader.h"
#include "sysfil/system_reader.h"

namespace vork::testing {

constexpr int32_t kPrintUnit = 4;

// How often `what` stands in `text` (overlapping places counted).
inline std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Writes `file` as "sys-DEMO.dat", the default name for the system identifier DEMO, and reads it
// without any dialogue (default name, batch run, nothing on the terminal).
class ReadRun {
 public:
  // A file of `kNoFile` is not written at all.
  static constexpr const char* kNoFile = "\x01no file";
  // `files` are written beside it (files the system names).
  explicit ReadRun(const std::string& file, int32_t print_level = 1, int32_t words = 400000,
                   const std::vector<std::pair<std::string, std::string>>& files = {})
      : block_(words), ipdms_(1000, 0) {
    if (file != kNoFile) write_file(dir_ / "sys-DEMO.dat", file);
    for (const auto& [name, content] : files) write_file(dir_ / name, content);
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    fio::open(kPrintUnit, "print.lis", spec);
    int32_t* w = block_.data();
    const int32_t date[6] = {2013, 5, 16, 11, 51, 0};
    char short_name[23];
    REASYS(w, reinterpret_cast<float*>(w), reinterpret_cast<double*>(w), words, 1000,
           ipdms_.data(), date, "DEMO", "", 2, module_, FStr(short_name, 23), print_level, 0, 1,
           6, 0, nullptr, nullptr, kPrintUnit, ierr_);
    short_name_.assign(short_name, 23);
    fio::close(kPrintUnit);
    print_ = read_file(dir_ / "print.lis");
  }

  int32_t ierr() const { return ierr_; }
  int32_t module() const { return module_; }
  const std::string& print() const { return print_; }
  const std::string& short_name() const { return short_name_; }
  bool printed(const std::string& text) const { return print_.find(text) != std::string::npos; }
  std::size_t count(const std::string& text) const { return occurrences(print_, text); }

  const int32_t* words() const { return block_.data(); }
  const std::vector<int32_t>& ipdms() const { return ipdms_; }
  const int32_t* ints(SystemArray a) const { return block_.data() + (ipdms_[a - 1] - 1); }
  const float* reals(SystemArray a) const {
    return reinterpret_cast<const float*>(block_.data()) + (ipdms_[a - 1] - 1);
  }
  KeyData<const int32_t> key() const { return KeyData<const int32_t>(ints(kKeyArray)); }
  BodyKeyRecord<const int32_t> body(int32_t ib) const {
    return BodyKeyRecord<const int32_t>(ints(kIkbdy), key()[kNikbdy], ib);
  }
  BodyGroupStatus<const int32_t> status(int32_t ib) const {
    return BodyGroupStatus<const int32_t>(ints(kIrbdy), key()[kNirbdy], ib);
  }
  // Elements and words per element of array n (0 when it is not defined).
  int32_t elements(int32_t n) const { return DMS_INQUIRE(block_.data(), n, 1); }
  int32_t element_words(int32_t n) const { return DMS_INQUIRE(block_.data(), n, 2); }
  bool defined(int32_t n) const { return DMS_INQUIRE(block_.data(), n, 3) > 0; }

 private:
  ScopedRuntime runtime_;
  TempDir dir_;
  WorkspaceBlock block_;
  std::vector<int32_t> ipdms_;
  int32_t module_ = 0;
  int32_t ierr_ = 0;
  std::string print_;
  std::string short_name_;
};

// Cards of a system description file on its unit (42), read by the card reader with the first
// card current, and a print file on unit 4: the set-up in which a group reader is called.
class CardFile {
 public:
  explicit CardFile(const std::string& cards) {
    write_file(dir_ / "cards.dat", cards);
    fio::OpenSpec spec;
    spec.status = fio::Status::Old;
    fio::open(42, "cards.dat", spec);
    spec.status = fio::Status::Replace;
    fio::open(kPrintUnit, "print.lis", spec);
    FREAD_INIT();
    FREAD_SET_STATE(kFreadInputUnitWord, 42);
    FREAD_SET_STATE(kFreadMessageUnitWord, kPrintUnit);
    FREAD_NEXT_CARD();
  }
  // The print file so far (the unit is closed).
  std::string print() {
    fio::close(kPrintUnit);
    return read_file(dir_ / "print.lis");
  }
  // The first `n` columns of the current card, from its first column.
  static std::string current_card(int n = 20) {
    std::string s;
    for (int c = 1; c <= n; ++c) s += static_cast<char>(FREAD_CHAR_AT(c));
    return s;
  }
  // Where a reader left the file: the current card (trimmed) and every record after it, one a
  // line ("<EOF>" at the end of the file). Reads the rest of the file.
  static std::string rest_of_file() {
    if (FREAD_AT_EOF()) return "<EOF>";
    std::string s = current_card(kCardColumns);
    s.erase(s.find_last_not_of(' ') + 1);
    std::string line;
    while (fio::read_record(42, line) == fio::kOk) s += "\n" + line;
    return s;
  }

 private:
  ScopedRuntime runtime_;
  TempDir dir_;
};

// One echo line as the readers write it: five blanks, the description with its dot leader in 35
// columns, " - ", the name in 6 columns, " = " and the value text.
inline std::string echo_line(const std::string& description, const std::string& name,
                             const std::string& value) {
  std::string field(35, ' ');
  for (int i = 0; i < 35; i += 2) field[i] = '.';
  field.replace(0, description.size(), description);
  std::string n = name;
  n.resize(6, ' ');
  return "     " + field + " - " + n + " = " + value;
}

// The cards of a system file: a system group with the given unit/constant card, then `rest`.
inline std::string system_group(const std::string& constants = "m s Mg 9.81 1.025",
                                const std::string& geography = "150") {
  return "SYST DESC VORK\nTitle one\nTitle two\nTitle three\n" + constants + "\n" + geography +
         "\n";
}
// A body group with its three title lines and type card, then its sub-groups.
inline std::string body_group(const std::string& name, const std::string& type_card,
                              const std::string& sub_groups) {
  return "BODY DATA SPEC\n" + name + "\nBody title 1\nBody title 2\nBody title 3\n" + type_card +
         "\n" + sub_groups;
}
inline const std::string kLocation = "BODY LOCA DATA\n0 0 0\n";

}  // namespace vork::testing
