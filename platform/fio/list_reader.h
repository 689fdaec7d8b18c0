// A list-directed reader over the records of one formatted sequential unit, for the importers
// of outside result files: values are read across records, one read statement at a time (a new
// read starts at the next record, dropping what is left of the current one), "/" ends a read
// and leaves its remaining values as they were, "(re,im)" gives a complex value. End of file
// and a value that does not read are told apart, and the reader counts the records it has read,
// so that a failure can name its line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fio/parse.h"

namespace vork::fio {

class ListReader {
 public:
  enum Status : int32_t {
    kRead = 0,    // the value was read
    kKept = 1,    // "/" or a null item: the value is left as it was
    kEnd = -1,    // end of file before the value
    kBad = -2,    // an item that is not a number of the kind asked (or a malformed record)
  };

  explicit ListReader(int32_t unit) : unit_(unit) {}

  // Reads the next record as text (it counts as a line). false at the end of the file or on a
  // read error (error() tells which).
  bool line(std::string& text);
  // Starts a read statement: the rest of the current record is dropped.
  void begin();
  // The next value of the current read statement.
  Status real(double& v);
  Status complex(double& re, double& im);

  // Records read so far: the line of the last record taken.
  int64_t line_number() const { return lines_; }
  // Whether the last failure was a read error rather than the end of the file.
  bool error() const { return error_; }
  void rewind();

 private:
  // One item of the current read: its text, and whether it is null or complex.
  struct Token {
    std::string_view text;
    bool null = false;
    bool complex = false;
    bool quoted = false;
  };
  // The next item; false at the end of the file, a bad record or "/" (status set).
  bool next_item(Status& st, Token& t);
  // The common item of a plain record read where it stands: blanks passed over, then a number
  // of the plain decimal form that ends at a separator or the record's end. false (with only
  // the blanks passed) for anything else, which the general road then takes.
  bool plain_number(double& v);
  // Reads the next record and prepares its items.
  bool next_record(Status& st);

  int32_t unit_;
  int64_t lines_ = 0;
  bool error_ = false;
  bool slash_ = false;  // "/" ended the current read statement
  std::string record_;
  // A record without quotes, repeat counts or "/" is taken item by item from pos_ (the common
  // case, read at the speed of the numbers); any other goes through split_list into items_.
  bool plain_ = false;
  std::size_t pos_ = 0;
  bool expect_value_ = true;  // no value since the last separator: a comma is a null value
  std::vector<ListItem> items_;
  std::size_t next_ = 0;
  bool record_slash_ = false;
};

}  // namespace vork::fio
