#include "platform/fio/list_reader.h"

#include "platform/fio/fio.h"

namespace vork::fio {

bool ListReader::line(std::string& text) {
  const int32_t st = read_record(unit_, text);
  if (st != kOk) {
    error_ = st != kEof;
    return false;
  }
  ++lines_;
  items_.clear();
  next_ = 0;
  return true;
}

void ListReader::begin() {
  items_.clear();
  next_ = 0;
  slash_ = false;
  record_slash_ = false;
}

void ListReader::rewind() {
  fio::rewind(unit_);
  lines_ = 0;
  error_ = false;
  begin();
}

bool ListReader::next_item(Status& st) {
  while (next_ >= items_.size()) {
    if (record_slash_) {
      slash_ = true;
      st = kKept;
      return false;
    }
    const int32_t rs = read_record(unit_, record_);
    if (rs != kOk) {
      error_ = rs != kEof;
      st = error_ ? kBad : kEnd;
      return false;
    }
    ++lines_;
    items_.clear();
    next_ = 0;
    bool slash = false;
    if (!split_list(record_, items_, slash)) {
      items_.clear();
      st = kBad;
      return false;
    }
    record_slash_ = slash;
  }
  return true;
}

ListReader::Status ListReader::real(double& v) {
  if (slash_) return kKept;
  Status st = kRead;
  if (!next_item(st)) return st;
  const ListItem& item = items_[next_++];
  if (item.null) return kKept;
  if (item.quoted || item.complex || !parse_list_real(item.text, v)) return kBad;
  return kRead;
}

ListReader::Status ListReader::complex(double& re, double& im) {
  if (slash_) return kKept;
  Status st = kRead;
  if (!next_item(st)) return st;
  const ListItem& item = items_[next_++];
  if (item.null) return kKept;
  if (!item.complex || !parse_complex(item, re, im)) return kBad;
  return kRead;
}

}  // namespace vork::fio
