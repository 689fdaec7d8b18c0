/*
 * Finds, decodes and counts named text records on a unit the caller has already opened. The record
 * searches read line by line until columns 1 to 8 match the name and cut the matching line into
 * items; numeric data beyond it comes from a free-format list reader. The file position is the
 * state they share. gnrc_ma counts a block and rewinds, which SIFRES and SIFLST rely on, because
 * they then fetch the result references by number with forward-only SIFREC calls. SIFLST also
 * keeps its chosen parameter from call to call. MATENV stands apart and touches no file.
 */
#include "programs/pelgir/import/sif_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "dialogue/tirs.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/list_reader.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork::pelgir {

namespace {

constexpr int32_t kItemLength = 16;
constexpr int32_t kMaxItems = 16;

enum LineStatus { kLine, kEnd, kError };

// One record of the file as text, 80 columns blank-padded.
LineStatus next_line(int32_t unit, std::string& line) {
  const int32_t st = fio::read_record(unit, line);
  if (st == -1) return kEnd;
  if (st != 0) return kError;
  // Padding gives the name test and the item splitting full columns to work on; a longer record
  // loses what stands after column 80.
  line.resize(80, ' ');
  return kLine;
}

// The blank padding takes part in the comparison, so a record whose name merely begins with the
// one sought does not match.
bool named(const std::string& line, const char* name) {
  char padded[8];
  std::memset(padded, ' ', 8);
  std::memcpy(padded, name, std::min<std::size_t>(8, std::strlen(name)));
  return line.compare(0, 8, padded, 8) == 0;
}

// The items of a line, each cut to 16 characters.
struct Items {
  char text[kMaxItems][kItemLength];
  int32_t n = 0;

  Items(const std::string& line, int32_t max) {
    // The sixteen views point into text, so the items are written straight into this object; max
    // must not exceed kMaxItems.
    FStr items[kMaxItems] = {text[0], text[1], text[2],  text[3],  text[4],  text[5],
                             text[6], text[7], text[8],  text[9],  text[10], text[11],
                             text[12], text[13], text[14], text[15]};
    int32_t length = static_cast<int32_t>(line.size());
    SPLIT_ITEMS(FCStr(line), length, items, n, max);
  }
  FStr item(int32_t k) { return FStr(text[k - 1], kItemLength); }
  int32_t length(int32_t k) const {
    int32_t l = kItemLength;
    while (l > 0 && text[k - 1][l - 1] == ' ') --l;
    return l;
  }
};

// Item k by the free-format number reader: the real and the integer (0 beyond int32).
void read_item(Items& it, int32_t k, float& v, int32_t& i) {
  // A missing or blank item, or one without a number, reads as 0 and is no error.
  v = 0.0f, i = 0;
  if (k > it.n || it.length(k) == 0) return;
  int32_t st = 0;
  READ_NUMBER_TEXT(v, i, it.item(k), it.length(k), st);
  if (st == tirs::kNoNumber) v = 0.0f, i = 0;
}

// Item k by DECODE_VALUE; its status.
int32_t decode_item(Items& it, int32_t k, float& v, int32_t& i) {
  // Unlike read_item this hands the status back, with kAllBlank also for an item that is missing
  // altogether.
  v = 0.0f, i = 0;
  if (k > it.n || it.length(k) == 0) return tirs::kAllBlank;
  int32_t st = 0;
  DECODE_VALUE(v, i, it.item(k), it.length(k), st);
  return st;
}

// n values in free format from the following lines (the rest of the last line ignored).
bool free_values(int32_t unit, float* values, int32_t n) {
  if (n <= 0) return true;
  fio::ListReader in(unit);
  in.begin();
  for (int32_t k = 0; k < n; ++k) {
    double v = 0.0;
    const auto st = in.real(v);
    if (st < 0) return false;
    // A position the reader passes without delivering a value leaves the caller's word as it was.
    if (values && st == fio::ListReader::kRead) values[k] = static_cast<float>(v);
  }
  return true;
}

bool skip_values(int32_t unit, int32_t n) { return free_values(unit, nullptr, n); }

void skip_error(int32_t lpu, const std::string& last, int32_t label) {
  fio::blank(lpu);
  fio::put(lpu, "     *** ERROR in reading from SIF-file");
  fio::put(lpu, "     Last record read:");
  fio::put(lpu, last.substr(0, 80));
  int32_t ierr = -1;
  TRACE_ERROR_RETURN("gnrc_ma ", label, lpu, ierr);
}

// The list reader's parameter sought: 1 direction ("HEAD"), 2 frequency ("FREQ"); a call
// with another key keeps the one of the last call.
struct SifListState {
  int32_t sought = 1;
};

}  // namespace

int32_t SIFREC(int32_t unit, bool rewind, const char* name, int32_t& nval, const int32_t* keys,
               int32_t nkey, float* values, int32_t capacity) {
  // Three keys fit on the first line and four more on the second, hence the limit of seven.
  if (nkey > 7) return -1;
  if (rewind) fio::rewind(unit);
  std::string line;
  for (;;) {
    const LineStatus ls = next_line(unit, line);
    if (ls == kEnd) return 1;
    if (ls == kError) return -1;
    if (!named(line, name)) continue;
    Items it(line, kMaxItems);
    if (it.n < 2) return -1;
    float v = 0.0f;
    int32_t n = 0;
    read_item(it, 2, v, n);
    if (v < 0.0f) continue;
    int32_t key[7] = {};
    float first[8] = {v};
    for (int32_t k = 2; k <= 4; ++k) read_item(it, k + 1, first[k - 1], key[k - 2]);
    const auto mismatch = [&](int32_t from, int32_t to) {
      for (int32_t j = from; j < std::min(nkey, to); ++j)
        if (keys[j] > 0 && key[j] != keys[j]) return true;
      return false;
    };
    // The rest of a rejected record is not skipped here: its lines pass through the loop and fail
    // the name test.
    if (mismatch(0, 3)) continue;
    int32_t free_from = 5;
    if (nkey >= 4) {
      const LineStatus ls2 = next_line(unit, line);
      if (ls2 == kEnd) return 1;
      if (ls2 == kError) return -1;
      Items second(line, kMaxItems);
      // Values 5 to 8 go to first[4] to first[7] and keys 4 to 7 to key[3] to key[6].
      for (int32_t k = 1; k <= 4; ++k) read_item(second, k, first[3 + k], key[2 + k]);
      if (mismatch(3, 7)) continue;
      free_from = 9;
    }
    nval = n;
    // nval is set before this test, so the caller learns the size needed although values stays
    // unfilled.
    if (nval > capacity) return kSifTooLarge;
    // free_from is the number of the first value not yet read. With NVAL = 10 and one key, values
    // 1 to 4 are copied here and the 6 from value 5 on are read below. With NVAL = 3 only three
    // are copied and the count below is -1, which free_values takes as nothing to do.
    std::copy(first, first + std::min(nval, free_from - 1), values);
    return free_values(unit, values + free_from - 1, nval - free_from + 1) ? 0 : -1;
  }
}

int32_t gnrc_ma(int32_t unit, const char* name, int32_t& count, int32_t lpu) {
  count = 0;
  int32_t status = 0;
  fio::rewind(unit);
  std::string line;
  float f = 0.0f, v = 0.0f;
  int32_t i = 0;
  for (;;) {
    const LineStatus ls = next_line(unit, line);
    if (ls == kEnd) return 1;
    if (ls == kError) return -1;
    if (!named(line, name)) continue;
    Items it(line, 10);
    status = decode_item(it, 2, f, i);
    // A positive value 1 is a record length and starts a plain block; 0 marks a block header,
    // handled further down.
    if (f >= 0.0f) break;
  }
  // The records of the block: each a line of the name, then its values beyond the first line.
  const auto block = [&](int32_t nvalues, int32_t last_item, int32_t first_label,
                         int32_t later_label) {
    // Four values stand on the name line, so a record of 10 values has 6 more to pass. The first
    // record's length is used for the later ones of the block too.
    if (!skip_values(unit, nvalues - 4)) return (skip_error(lpu, line, first_label), false);
    for (;;) {
      const LineStatus ls = next_line(unit, line);
      if (ls == kEnd) return true;
      if (ls == kError) return false;
      // The line that ends the block has been consumed by now; the rewind at the end makes up for
      // it.
      if (!named(line, name)) return true;
      ++count;
      Items it(line, 10);
      for (int32_t k = 3; k <= last_item; ++k) status = decode_item(it, k, v, i);
      if (!skip_values(unit, nvalues - 4)) return (skip_error(lpu, line, later_label), false);
    }
  };
  if (f > 0.0f) {
    count = 1;
    if (!block(static_cast<int32_t>(f), 3, 1000, 1010)) return -1;
  } else {
    // A block header: its layout code, then data records of one length.
    Items header(line, 10);
    float layout = 0.0f;
    status = decode_item(header, 3, layout, i);
    for (int32_t k = 4; k <= 5; ++k) status = decode_item(header, k, v, i);
    const int32_t code = static_cast<int32_t>(layout);
    // Layout 3 has one more value to pass between the header line and the data records.
    if (code == 3 && !skip_values(unit, 1)) return (skip_error(lpu, line, 1030), -1);
    if (code != 2 && code != 3) return -1;
    const int32_t label = code == 2 ? 1020 : 1030;
    const LineStatus ls = next_line(unit, line);
    if (ls == kError) return -1;
    if (ls == kLine && named(line, name)) {
      count = 1;
      Items first(line, 10);
      float nvalues = 0.0f;
      status = decode_item(first, 2, nvalues, i);
      for (int32_t k = 3; k <= (code == 3 ? 5 : 4); ++k) status = decode_item(first, k, v, i);
      if (!block(static_cast<int32_t>(nvalues), code == 3 ? 5 : 4, label, label)) return -1;
    }
  }
  fio::rewind(unit);
  // A positive status is that of the last decoded item and no failure; SIFRES and SIFLST stop on
  // negative values only.
  return status > 0 ? status : 0;
}

int32_t SIFTXT(int32_t unit, const char* name, std::vector<std::string>& lines, int32_t capacity,
               int32_t key, int32_t nth) {
  lines.clear();
  fio::rewind(unit);
  std::string line;
  int32_t status = 0;
  for (;;) {
    const LineStatus ls = next_line(unit, line);
    if (ls == kEnd) break;
    if (ls == kError) return (fio::rewind(unit), -1);
    if (!named(line, name)) continue;
    Items it(line, kMaxItems);
    if (it.n < 4) return (fio::rewind(unit), -1);
    float v = 0.0f;
    int32_t n = 0;
    if (key > 0) {
      decode_item(it, 3, v, n);
      if (n != key) continue;
    }
    // nth counts only the records that passed the key test.
    if (--nth > 0) continue;
    status = decode_item(it, 4, v, n);
    if (status == tirs::kAllBlank) status = 0;
    if (n > capacity) return (fio::rewind(unit), kSifTooLarge);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t st = fio::read_record(unit, line);
      // A file that ends early yields the lines read so far.
      if (st == -1) break;
      if (st != 0) return (fio::rewind(unit), -1);
      lines.push_back(line.substr(0, 80));
    }
    break;
  }
  fio::rewind(unit);
  return status;
}

int32_t SIFRES(int32_t unit, int32_t* nidx, int32_t* asc, int32_t lpu) {
  int32_t count = 0;
  const int32_t st = gnrc_ma(unit, "WDRESREF", count, lpu);
  // Without any reference the status is 1 and count is 0, so the loop below does not run and both
  // sizes come out as 0.
  if (st < 0) return st;
  nidx[0] = nidx[1] = 0, asc[0] = asc[1] = 0;
  float x[2] = {11000.0f, 11000.0f};
  bool first = true;
  float values[kSifValues];
  for (int32_t r = 1; r <= count; ++r) {
    int32_t nval = 0;
    const int32_t key[1] = {r};
    // Each search goes on from the previous record, so the numbers must rise through the file; one
    // not found ahead ends the loop.
    const int32_t s = SIFREC(unit, false, "WDRESREF", nval, key, 1, values, kSifValues);
    if (s < 0) return s;
    if (s > 0) break;
    if (static_cast<int32_t>(values[2]) != 1) continue;
    // A parameter is a triple of number, index and value, starting at value 5; triple t ends at
    // value 7 + 3 * t, which must lie within NVAL.
    const int32_t triples = static_cast<int32_t>(values[3]) == 1 ? 1 : 2;
    for (int32_t t = 0; t < triples && 7 + 3 * t <= nval; ++t) {
      const int32_t j = static_cast<int32_t>(values[4 + 3 * t]);
      if (j < 1 || j > 2) continue;
      const int32_t index = static_cast<int32_t>(values[5 + 3 * t]);
      const float value = values[6 + 3 * t];
      if (first) {
        nidx[j - 1] = index, x[j - 1] = value;
      } else if (index > nidx[j - 1]) {
        // The comparison is with the first reference, as x is not updated. After index 1 at 0.3,
        // index 2 at 0.5 gives size 2 and asc 1, while index 2 at 0.2 leaves asc at 0.
        nidx[j - 1] = index;
        if (value > x[j - 1]) asc[j - 1] = 1;
      }
    }
    first = false;
  }
  return 0;
}

int32_t SIFLST(int32_t unit, const char* key, int32_t index, int32_t capacity, int32_t& count,
               int32_t* results, float* values, int32_t lpu) {
  int32_t& sought = rt().state<SifListState>().sought;
  const std::string_view k(key);
  if (k == "HEAD") sought = 1;
  if (k == "FREQ") sought = 2;
  const int32_t other = 3 - sought;
  int32_t nres = 0;
  const int32_t st = gnrc_ma(unit, "WDRESREF", nres, lpu);
  if (st < 0) return st;
  int32_t found = 0;
  float v[kSifValues];
  for (int32_t r = 1; r <= nres; ++r) {
    // The list is full while references remain: count is then left as the caller had it.
    if (found >= capacity) return 1;
    int32_t nval = 0;
    const int32_t keys[1] = {r};
    const int32_t s = SIFREC(unit, false, "WDRESREF", nval, keys, 1, v, kSifValues);
    if (s < 0) return s;
    if (s > 0) break;
    if (std::lround(v[2]) != 1 || std::lround(v[3]) != 2 || nval < 10) continue;
    const int32_t c1 = static_cast<int32_t>(v[4]), c2 = static_cast<int32_t>(v[7]);
    const int32_t i1 = static_cast<int32_t>(v[5]), i2 = static_cast<int32_t>(v[8]);
    float value = 0.0f;
    // Either parameter may come first in the record. For direction 3, the triples (1, 3, 90) and
    // (2, 5, 0.6) give the value 0.6 with the result number from v[1].
    if (c1 == sought && i1 == index) {
      if (c2 != other) return -1;
      value = v[9];
    } else if (c2 == sought && i2 == index) {
      if (c1 != other) return -1;
      value = v[6];
    } else {
      continue;
    }
    results[found] = static_cast<int32_t>(v[1]);
    values[found] = value;
    ++found;
  }
  count = found;
  return 0;
}

void MATENV(bool first, int32_t n, const float* a, float* amin, float* amax) {
  for (int32_t e = 0; e < n * n; ++e) {
    // The first matrix must come with first set, since later calls compare with what amin and amax
    // already hold.
    if (first) {
      amin[e] = amax[e] = a[e];
      continue;
    }
    if (a[e] < amin[e]) amin[e] = a[e];
    if (a[e] > amax[e]) amax[e] = a[e];
  }
}

}  // namespace vork::pelgir
