// Clearing words of a work space without making the system map the pages it has not handed out.
#include "qob/workspace.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace vork {

namespace {

// Words p[0 .. n-1] to zero by reading them: a page's worth of words is written only when it
// is not zero already.
void clear_by_reading(int32_t* p, int64_t n) {
  constexpr int64_t kBlock = 1024;  // words: 4 KB
  static constexpr int32_t kZeros[kBlock] = {};
  for (int64_t at = 0; at < n; at += kBlock) {
    const std::size_t bytes = static_cast<std::size_t>(n - at < kBlock ? n - at : kBlock) * 4;
    if (std::memcmp(p + at, kZeros, bytes) != 0) std::memset(p + at, 0, bytes);
  }
}

std::uintptr_t page_bytes() {
  static const std::uintptr_t bytes = [] {
    const long b = sysconf(_SC_PAGESIZE);
    return b > 0 ? static_cast<std::uintptr_t>(b) : std::uintptr_t{4096};
  }();
  return bytes;
}

}  // namespace

void clear_words(int32_t* p, int64_t n) {
  if (n <= 0) return;
  const std::uintptr_t page = page_bytes();
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t end = begin + static_cast<std::uintptr_t>(n) * 4;
  // The whole pages inside the words; the words before and after them are read.
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1), last = end & ~(page - 1);
  if (last <= first) return clear_by_reading(p, n);
  const auto words_at = [](std::uintptr_t a) { return reinterpret_cast<int32_t*>(a); };
  clear_by_reading(p, static_cast<int64_t>((first - begin) / 4));
  // Which pages the system holds, a chunk of pages at a time; a run of pages it holds is read,
  // a run it does not is handed back (zero-filled at the next use). Where the system answers
  // neither question, the pages are read.
  constexpr std::size_t kChunkPages = 512;
  unsigned char held[kChunkPages];
  for (std::uintptr_t a = first; a < last;) {
    const std::size_t pages = std::min<std::size_t>(kChunkPages, (last - a) / page);
    if (mincore(reinterpret_cast<void*>(a), pages * page, held) != 0) {
      clear_by_reading(words_at(a), static_cast<int64_t>(pages * page / 4));
    } else {
      for (std::size_t k = 0; k < pages;) {
        const bool in = (held[k] & 1) != 0;
        std::size_t m = k + 1;
        while (m < pages && ((held[m] & 1) != 0) == in) ++m;
        void* at = reinterpret_cast<void*>(a + k * page);
        const std::size_t bytes = (m - k) * page;
        if (in || madvise(at, bytes, MADV_DONTNEED) != 0)
          clear_by_reading(static_cast<int32_t*>(at), static_cast<int64_t>(bytes / 4));
        k = m;
      }
    }
    a += pages * page;
  }
  clear_by_reading(words_at(last), static_cast<int64_t>((end - last) / 4));
}

}  // namespace vork
