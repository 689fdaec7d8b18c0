// Test support: an environment group read by REENVI in both scans over the same cards, as the
// reading driver calls it. The first scan counts into the key data; the second reads into
// arrays 60 to 70 dimensioned from those counts as the array definitions do, each preset to a
// stale value (storage is not cleared when an array is defined) and followed by guard words
// that no reader may touch. Every read checks that both scans end the group at the same card.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "sysfil/environment_readers.h"
#include "sysfil/test/reading_fixture.h"

namespace vork::testing {

// What one scan left: its status, the card current after the group, its print file, the
// warnings it counted.
struct EnvironmentScan {
  int32_t ierr = 0;
  std::string next_card;
  std::string print;
  int32_t warnings = 0;
};

constexpr int32_t kStaleInt = -7;
constexpr float kStaleReal = -7.0f;
constexpr int32_t kGuardWords = 8;
constexpr int32_t kPresetInUse = 55;  // key words 90 to 94 before the group

// An array of the second scan: `size` elements of stale storage, then the guard.
template <class T>
struct GuardedArray {
  std::vector<T> v;
  int32_t size = 0;
  void define(int64_t n, T stale) {
    size = static_cast<int32_t>(std::max<int64_t>(n, 1));
    v.assign(static_cast<std::size_t>(size + kGuardWords), stale);
    std::fill(v.begin() + size, v.end(), static_cast<T>(12345));
  }
  T* data() { return v.data(); }
  const T* data() const { return v.data(); }
  const T& operator[](int64_t i) const { return v[static_cast<std::size_t>(i)]; }
  bool guard_intact() const {
    return std::all_of(v.begin() + size, v.end(), [](T x) { return x == static_cast<T>(12345); });
  }
};

struct EnvironmentRead {
  EnvironmentScan first, second;
  std::vector<int32_t> first_key = std::vector<int32_t>(kKeyWords, 0);
  std::vector<int32_t> ikey;
  std::vector<int32_t> text = std::vector<int32_t>(400, kStaleInt);
  GuardedArray<int32_t> a60, a65, a67, a69;
  GuardedArray<float> a61, a62, a63, a64, a66, a68, a70;

  // `cards` follow the "ENVI DATA SPEC" card; the file ends with "END" when `end_card` holds.
  // `files` are written into the working directory of the second scan (wind input files).
  explicit EnvironmentRead(const std::string& cards, int32_t print_level = 1,
                           const std::vector<std::pair<std::string, std::string>>& files = {},
                           bool end_card = true) {
    const std::string file = "ENVI DATA SPEC\n" + cards + (end_card ? "END\n" : "");
    first_key[kNchfil - 1] = 120;
    first_key[kNikcur - 1] = 37;
    for (int32_t w = kIrew; w <= kNdirwa; ++w) first_key[w - 1] = kPresetInUse;
    {
      CardFile c(file);
      // The first scan passes one harmless place for every array, as the driver does.
      std::vector<int32_t> harmless(kGuardWords, 12345);
      int32_t* hi = harmless.data();
      float* hr = reinterpret_cast<float*>(harmless.data());
      REENVI(first_key.data(), hi, hi, hr, hr, hr, hr, hi, hr, hi, hr, hi, hr, 1, first.warnings,
             print_level, 0, 1, 6, kPrintUnit, first.ierr);
      first.next_card = CardFile::current_card(14);
      first.print = c.print();
      EXPECT_TRUE(std::all_of(harmless.begin(), harmless.end(), [](int32_t x) { return x == 12345; }))
          << "the first scan wrote into an array";
    }
    ikey = first_key;
    if (first.ierr == -999) {
      // The driver would not run the second scan. It is run all the same, over arrays with room
      // for a few conditions, so that the readers' own handling of the file's end shows.
      for (KeyWord w : {kNirw, kNrew, kNcusta, kNwista}) ikey[w - 1] = 4;
      for (KeyWord w : {kNnwsp1, kNnwsp2, kNnrewa, kNncupa}) ikey[w - 1] = 256;
      ikey[kWindRecordReals - 1] = 64;
    }
    const KeyData<const int32_t> k(ikey.data());
    a60.define(14 * int64_t{k[kNirw]}, kStaleInt);
    a61.define(k[kNnwsp1], kStaleReal);
    a62.define(2 * int64_t{k[kNirw]}, kStaleReal);
    a63.define(k[kNnwsp2], kStaleReal);
    a64.define(2 * int64_t{k[kNirw]}, kStaleReal);
    a65.define(7 * int64_t{k[kNrew]}, kStaleInt);
    a66.define(k[kNnrewa], kStaleReal);
    a67.define(int64_t{k[kNikcur]} * k[kNcusta], kStaleInt);
    a68.define(k[kNncupa], kStaleReal);
    a69.define(16 * int64_t{k[kNwista]}, kStaleInt);
    a70.define(int64_t{k[kWindRecordReals]} * k[kNwista], kStaleReal);
    {
      CardFile c(file);
      for (const auto& [name, content] : files) {
        const std::filesystem::path path(name);
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        write_file(path, content);
      }
      int32_t status = 0;
      NS_INIT(29, status);
      NS_CREATE(27, 1, 64, 0, status);
      REENVI(ikey.data(), text.data(), a60.data(), a61.data(), a62.data(), a63.data(),
             a64.data(), a65.data(), a66.data(), a67.data(), a68.data(), a69.data(), a70.data(),
             2, second.warnings, print_level, 0, 1, 6, kPrintUnit, second.ierr);
      second.next_card = CardFile::current_card(14);
      second.print = c.print();
      for (int32_t ns : {11, 12, 13, 14, 27}) names[ns] = NS_COUNT(ns);
    }
    expect_consistent();
  }

  // Both scans end the group at the same card (unless a fatal error ended the reading), and the
  // second wrote nothing beyond the arrays: checked for every read.
  void expect_consistent() const {
    if (second.ierr != -999) {
      EXPECT_EQ(first.next_card, second.next_card) << "the scans consume different cards";
    }
    for (bool intact : {a60.guard_intact(), a61.guard_intact(), a62.guard_intact(),
                        a63.guard_intact(), a64.guard_intact(), a65.guard_intact(),
                        a66.guard_intact(), a67.guard_intact(), a68.guard_intact(),
                        a69.guard_intact(), a70.guard_intact()})
      EXPECT_TRUE(intact) << "an array was written beyond the size the first scan counted";
  }

  // The key data after the second scan, and the counts of the first.
  // The statuses of the two scans and texts of the second scan's print.
  void expect_read(int32_t ierr1, int32_t ierr2, const std::vector<std::string>& texts = {}) const {
    EXPECT_EQ(first.ierr, ierr1) << first.print;
    EXPECT_EQ(second.ierr, ierr2) << second.print;
    for (const std::string& t : texts) EXPECT_TRUE(printed(t)) << t << "\n" << second.print;
  }

  int32_t key(KeyWord w) const { return ikey[w - 1]; }
  int32_t counted(KeyWord w) const { return first_key[w - 1]; }
  bool printed(const std::string& t) const { return second.print.find(t) != std::string::npos; }
  std::size_t count(const std::string& t) const {
    std::size_t n = 0;
    for (std::size_t p = second.print.find(t); p != std::string::npos;
         p = second.print.find(t, p + 1))
      ++n;
    return n;
  }
  // Identifiers stored in namespace ns by the second scan.
  int32_t names[30] = {};
};

// The first n values of an array.
template <class T>
std::vector<T> first_words(const std::vector<T>& v, int n) {
  return std::vector<T>(v.begin(), v.begin() + n);
}

// The trace line of a reader at a label.
inline std::string trace_at(const std::string& routine, int32_t label) {
  char buf[100];
  std::snprintf(buf, sizeof buf, " *** ERROR RETURN FROM ROUTINE - %s\n *** AT OR NEAR LABEL %4d",
                routine.c_str(), label);
  return buf;
}

}  // namespace vork::testing
