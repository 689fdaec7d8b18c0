// The one formatter of the message catalogues (see message_catalogue.h).
#include "qob/message_catalogue.h"

#include <string>

#include "core/checks.h"
#include "platform/fio/put.h"

namespace vork::qob {

// The rows are scanned in order, so the first row wins if a code occurs twice. The empty result
// for an unknown code makes put_message_lines print nothing.
std::string_view message_text(std::span<const MessageRow> rows, int32_t code) {
  for (const MessageRow& row : rows)
    if (row.code == code) return row.text;
  return {};
}

namespace {

// "{k:w}" or "{A}" at the start of `field` (without the braces): appended to the record.
void put_field(fio::Rec& r, std::string_view field, std::initializer_list<int64_t> values,
               std::string_view name) {
  if (field == "A") {
    r.A(name);
    return;
  }
  const std::size_t colon = field.find(':');
  VORK_CHECK(colon != std::string_view::npos, "put_field", "field", std::string(field).c_str());
  // Both parts must be plain decimal digits: "3:8" gives k = 3 and w = 8, and so prints
  // values.begin()[2] in 8 columns.
  int k = 0, w = 0;
  for (char c : field.substr(0, colon)) k = 10 * k + (c - '0');
  for (char c : field.substr(colon + 1)) w = 10 * w + (c - '0');
  VORK_CHECK(k >= 1 && static_cast<std::size_t>(k) <= values.size(), "put_field", "value", k,
             "values", values.size());
  r.I(values.begin()[k - 1], w);
}

void put_line(int32_t lpu, std::string_view line, int indent,
              std::initializer_list<int64_t> values, std::string_view name) {
  if (line.empty()) {
    fio::blank(lpu);
    return;
  }
  fio::Rec r;
  // front() relies on the empty line having been handled above. The marker itself is removed, not
  // printed.
  if (line.front() == kColumnOne)
    line.remove_prefix(1);
  else
    r.X(indent);
  while (!line.empty()) {
    const std::size_t open = line.find('{');
    if (open == std::string_view::npos) {
      r.A(line);
      break;
    }
    if (open > 0) r.A(line.substr(0, open));
    const std::size_t close = line.find('}', open);
    VORK_CHECK(close != std::string_view::npos, "put_line", "line", std::string(line).c_str());
    put_field(r, line.substr(open + 1, close - open - 1), values, name);
    line.remove_prefix(close + 1);
  }
  fio::put(lpu, r);
}

}  // namespace

// Each '\n' ends one record, so "a\n\nb" gives three records with a blank one in the middle, and a
// text that ends in '\n' gives a blank last record. The same values go to every line, so a field
// on any line may refer to any of them.
void put_message_lines(int32_t lpu, std::string_view text, int indent,
                       std::initializer_list<int64_t> values, std::string_view name) {
  if (lpu <= 0 || text.empty()) return;
  for (;;) {
    const std::size_t end = text.find('\n');
    put_line(lpu, text.substr(0, end), indent, values, name);
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace vork::qob
