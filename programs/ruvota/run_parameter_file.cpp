#include "programs/ruvota/run_parameter_file.h"

#include <algorithm>
#include <unordered_map>

#include "frame/core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

bool blank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

std::string_view trim_right(std::string_view s) {
  const std::size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
}

// One integer of a list-directed read: false when the item is not an integer.
bool read_int(const fio::ListItem& item, int32_t& v) {
  return !item.quoted && !item.complex && fio::parse_int(item.text, v);
}

bool read_real(const fio::ListItem& item, float& v) {
  double d = 0;
  if (item.quoted || item.complex || !fio::parse_list_real(item.text, d)) return false;
  v = static_cast<float>(d);
  return true;
}

}  // namespace

void RUNPAR_LOWER_CASE(FStr text, int32_t length) {
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(0, length)));
  for (std::size_t i = 0; i < n; ++i)
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
}

const RunParKeyDef* find_run_par_key(std::string_view name) {
  static const std::unordered_map<std::string_view, const RunParKeyDef*> index = [] {
    std::unordered_map<std::string_view, const RunParKeyDef*> m;
    for (const RunParKeyDef& k : kRunParKeys) m.emplace(k.name, &k);
    return m;
  }();
  const auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

RunParLine RunParLineReader::read(std::string_view line, int32_t nb, RunParameters& p) {
  key_.clear();
  if (blank(line) || line.front() == ';') return RunParLine::kSkipped;
  if (line.size() > kRunParMaxLine) return RunParLine::kIllegal;
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos || eq == 0) return RunParLine::kIllegal;
  const std::string_view key = trim_right(line.substr(0, eq));
  std::string_view value = line.substr(eq + 1);
  value = value.substr(0, value.find(';'));
  if (key.empty() || key.size() > kRunParMaxKey || blank(value)) return RunParLine::kIllegal;
  key_.assign(key);
  RUNPAR_LOWER_CASE(FStr(key_), static_cast<int32_t>(key_.size()));
  const RunParKeyDef* k = find_run_par_key(key_);
  if (k == nullptr) return RunParLine::kUnknownKey;

  if (k->type == RunParType::kText) {
    const std::string_view text = trim_right(value.substr(value.find_first_not_of(' ')));
    if (text.size() > kRunParMaxText) return RunParLine::kIllegal;
    (p.*k->text).assign(text);
    p.given[k->key] = true;
    return RunParLine::kStored;
  }

  bool slash = false;
  if (!fio::split_list(value, items_, slash)) return RunParLine::kBadValue;
  // A scalar read takes the first item; a null item or an empty list ("/") keeps the value.
  const fio::ListItem* first = items_.empty() || items_.front().null ? nullptr : &items_.front();
  switch (k->type) {
    case RunParType::kInt:
    case RunParType::kIntAll: {
      int32_t v = 0;
      if (first != nullptr) {
        if (!read_int(*first, v)) return RunParLine::kBadValue;
        if (k->type == RunParType::kInt) {
          p.*k->int_value = v;
        } else {
          std::vector<int32_t>& list = p.*k->int_list;
          std::fill(list.begin(), list.end(), v);
        }
      }
      break;
    }
    case RunParType::kReal:
    case RunParType::kRealAll: {
      float v = 0;
      if (first != nullptr) {
        if (!read_real(*first, v)) return RunParLine::kBadValue;
        if (k->type == RunParType::kReal) {
          p.*k->real_value = v;
        } else {
          for (auto array : kHeadingChangeArrays) {
            std::vector<float>& a = p.*array;
            std::fill(a.begin(), a.end(), v);
          }
        }
      }
      break;
    }
    case RunParType::kIntList: {
      // One value per body; every value that is there must read. A list that ends short of the
      // bodies without "/" changes none of them.
      std::vector<int32_t>& list = p.*k->int_list;
      const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, nb)), list.size());
      const std::size_t have = std::min(items_.size(), n);
      int32_t v = 0;
      for (std::size_t i = 0; i < have; ++i)
        if (!items_[i].null && !read_int(items_[i], v)) return RunParLine::kBadValue;
      if (have == n || slash)
        for (std::size_t i = 0; i < have; ++i)
          if (!items_[i].null) read_int(items_[i], list[i]);
      break;
    }
    case RunParType::kText: break;
  }
  p.given[k->key] = true;
  return RunParLine::kStored;
}

void READRUNPAR2(FCStr file_name, int32_t unit, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const std::string name(file_name.trimmed());
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.action = fio::Action::Read;
  if (fio::open(unit, name, spec) != 0) {
    fio::blank(lpu, 2);
    fio::put(lpu, "     Error OPENing file " + name);
    ierr = -1;
    TRACE_ERROR_RETURN("READRUNPAR2", 200, lpu, ierr);
    return;
  }
  RunParameters& p = run_parameters();
  const int32_t nb = static_cast<int32_t>(p.opt_qtf.size());
  RunParLineReader reader;
  std::string line;
  int64_t length = 0;
  for (int32_t number = 1; number <= kRunParMaxLines; ++number) {
    const int32_t st = fio::read_record(unit, line, &length);
    if (st == fio::kEof) break;
    RunParLine r = RunParLine::kIllegal;
    if (st == 0) {
      // A line longer than the reader keeps is refused, never read cut.
      r = static_cast<std::size_t>(length) > kRunParMaxLine ? RunParLine::kIllegal
                                                              : reader.read(line, nb, p);
    }
    if (r == RunParLine::kSkipped || r == RunParLine::kStored) continue;
    std::string msg = "While reading file '" + name + "' line";
    fio::put_I(msg, number, 4);
    int32_t label = 300;
    switch (r) {
      case RunParLine::kIllegal:
        msg += " : Illegal property format.";
        label = 200;
        break;
      case RunParLine::kUnknownKey: msg += " : Unknown property '" + reader.key() + "'"; break;
      default: msg += " : Error reading property '" + reader.key() + "'"; break;
    }
    fio::put(lpu, msg);
    ierr = static_cast<int32_t>(r);
    fio::close(unit);
    TRACE_ERROR_RETURN("READRUNPAR2", label, lpu, ierr);
    return;
  }
  fio::close(unit);
}

}  // namespace vork
