#include "programs/ruvota/run_parameter_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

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

// Limits a value must keep to be read: every key with fixed limits in the key table, whether
// the run asks its question or not (a value outside them that the run does not use would pass
// unseen and mislead the next run that does), and the limits of what the preparation sets (the
// integration method, the Newmark parameters and passes, the start step, the clutch steps) and
// of the wave elevation's storage marks. Limits that depend on other answers are checked by the
// questions, which name the key and its line too.
struct ReadLimit {
  RunParKey key;
  double lower, upper;
};
constexpr double kNoUpper = 2147483647.0;
constexpr ReadLimit kReadLimits[] = {
    {kRpIntegrationMethod, 1, 3},    {kRpIntegrationParameter1, 0, 1},
    {kRpIntegrationParameter2, 0, 1}, {kRpIntegrationParameter3, 1, 10},
    {kRpStartSimulationStep, 1, kNoUpper}, {kRpNumberClutchSteps, 0, kNoUpper},
    {kRpStoreWaveElevation, 0, 1},
};

bool limits_of(const RunParKeyDef& k, double& lower, double& upper) {
  if (k.limited) {
    lower = k.lower, upper = k.upper;
    return true;
  }
  for (const ReadLimit& l : kReadLimits)
    if (l.key == k.key) {
      lower = l.lower, upper = l.upper;
      return true;
    }
  return false;
}

// A value as the messages give it: integers without a decimal point.
std::string value_text(double v) {
  char text[32];
  if (v == std::trunc(v) && std::abs(v) < 1e15)
    std::snprintf(text, sizeof text, "%.0f", v);
  else
    std::snprintf(text, sizeof text, "%.7g", v);
  return text;
}

}  // namespace

void RUNPAR_LOWER_CASE(FStr text, int32_t length) {
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(0, length)));
  for (std::size_t i = 0; i < n; ++i)
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
}

RunParSource& run_par_source() { return rt().state<RunParSource>(); }

void refuse_run_parameter(int32_t lpu, RunParKey key, std::string_view value,
                          std::string_view allowed) {
  report_run_parameter(lpu, "ERROR", key, value, allowed);
}

void report_run_parameter(int32_t lpu, std::string_view severity, RunParKey key,
                          std::string_view value, std::string_view why) {
  std::string text = " *** ";
  text.append(severity).append(", Run parameter '");
  text.append(kRunParKeys[key].name).append("'").append(value).append(" : ").append(why);
  fio::put(lpu, text);
  const RunParSource& source = run_par_source();
  if (source.line[key] > 0)
    fio::put(lpu, "     line " + std::to_string(source.line[key]) + " of file '" + source.file +
                      "'");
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
  reason_.clear();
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
  const bool integer = k->type == RunParType::kInt || k->type == RunParType::kIntAll ||
                       k->type == RunParType::kIntList;
  const auto bad = [&](std::string why) {
    reason_ = std::move(why);
    return RunParLine::kBadValue;
  };
  const char* expected = integer ? "an integer is expected" : "a number is expected";
  if (!fio::split_list(value, items_, slash)) return bad(expected);
  double lower = 0, upper = 0;
  const bool limited = limits_of(*k, lower, upper);
  const auto outside = [&](double v) {
    return limited && (v < lower || v > upper)
               ? bad("= " + value_text(v) + " : allowed are " + value_text(lower) + " to " +
                     value_text(upper))
               : RunParLine::kStored;
  };
  if (k->type != RunParType::kIntList) {
    // One value and nothing after it: a "/", a null value or a second item would leave the key's
    // value other than the line says.
    if (slash) return bad("a \"/\" is not a value; one value is allowed");
    if (items_.empty() || items_.front().null) return bad("no value is given");
    if (items_.size() > 1) return bad("one value is allowed, text follows it");
  }
  // The one value of a scalar key (a list key has its own walk below).
  const fio::ListItem* first = k->type == RunParType::kIntList ? nullptr : &items_.front();
  switch (k->type) {
    case RunParType::kInt:
    case RunParType::kIntAll: {
      int32_t v = 0;
      if (!read_int(*first, v)) return bad(expected);
      if (outside(v) != RunParLine::kStored) return RunParLine::kBadValue;
      if (k->type == RunParType::kInt) {
        p.*k->int_value = v;
      } else {
        std::vector<int32_t>& list = p.*k->int_list;
        std::fill(list.begin(), list.end(), v);
      }
      break;
    }
    case RunParType::kReal:
    case RunParType::kRealAll: {
      float v = 0;
      if (!read_real(*first, v)) return bad(expected);
      if (outside(v) != RunParLine::kStored) return RunParLine::kBadValue;
      if (k->type == RunParType::kReal) {
        p.*k->real_value = v;
      } else {
        for (auto array : kHeadingChangeArrays) {
          std::vector<float>& a = p.*array;
          std::fill(a.begin(), a.end(), v);
        }
      }
      break;
    }
    case RunParType::kIntList: {
      // One value per body; every value that is there must read. A list that ends short of the
      // bodies without "/" changes none of them; a list longer than the bodies is refused.
      std::vector<int32_t>& list = p.*k->int_list;
      const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, nb)), list.size());
      if (items_.size() > n)
        return bad("more values than the " + std::to_string(n) + " bodies");
      bool any = false;
      int32_t v = 0;
      for (const fio::ListItem& item : items_) {
        if (item.null) continue;
        if (!read_int(item, v)) return bad(expected);
        if (outside(v) != RunParLine::kStored) return RunParLine::kBadValue;
        any = true;
      }
      if (!any) return bad("no value is given");
      if (items_.size() == n || slash)
        for (std::size_t i = 0; i < items_.size(); ++i)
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
  // The line on which each key was given, 0 while it was not.
  RunParSource& source = run_par_source();
  source.file = name;
  source.line.fill(0);
  bool any_key = false;
  for (int32_t number = 1;; ++number) {
    const int32_t st = fio::read_record(unit, line, &length);
    if (st == fio::kEof) break;
    RunParLine r = RunParLine::kIllegal;
    std::string why;
    if (number == 1 && st == 0 && fio::starts_with_byte_order_mark(line)) {
      why = " : The file begins with a UTF-8 byte order mark (bytes EF BB BF); save it as plain "
            "text without one.";
    } else if (number > kRunParMaxLines) {
      why = " : The file has more than " + std::to_string(kRunParMaxLines) + " lines.";
    } else if (st == 0) {
      // A line longer than the reader keeps is refused, never read cut.
      r = static_cast<std::size_t>(length) > kRunParMaxLine ? RunParLine::kIllegal
                                                              : reader.read(line, nb, p);
    }
    if (r == RunParLine::kStored) {
      const RunParKeyDef* k = find_run_par_key(reader.key());
      int32_t& first = source.line[k->key];
      if (first == 0) {
        first = number;
        any_key = true;
        continue;
      }
      r = RunParLine::kBadValue;
      std::string on;
      fio::put_I(on, first, 4);
      why = " : Property '" + reader.key() + "' is given twice, first on line" + on + ".";
    }
    if (r == RunParLine::kSkipped) continue;
    std::string msg = "While reading file '" + name + "'";
    // A line number beyond the limit would not fit its field.
    if (number <= kRunParMaxLines) {
      msg += " line";
      fio::put_I(msg, number, 4);
    }
    int32_t label = 300;
    if (!why.empty()) {
      msg += why;
      label = r == RunParLine::kIllegal ? 200 : 300;
    } else {
      switch (r) {
        case RunParLine::kIllegal:
          msg += " : Illegal property format.";
          label = 200;
          break;
        case RunParLine::kUnknownKey: msg += " : Unknown property '" + reader.key() + "'"; break;
        default:
          msg += " : Error reading property '" + reader.key() + "'";
          if (!reader.reason().empty()) msg += " " + reader.reason();
          break;
      }
    }
    fio::put(lpu, msg);
    ierr = static_cast<int32_t>(r);
    fio::close(unit);
    TRACE_ERROR_RETURN("READRUNPAR2", label, lpu, ierr);
    return;
  }
  fio::close(unit);
  // A file without a key (empty, comments only, a wrong file named) would run on the presets
  // without a word.
  if (!any_key) {
    fio::put(lpu, "While reading file '" + name + "' : The file gives no property.");
    ierr = static_cast<int32_t>(RunParLine::kIllegal);
    TRACE_ERROR_RETURN("READRUNPAR2", 200, lpu, ierr);
  }
}

}  // namespace vork
