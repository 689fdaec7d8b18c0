#include "platform/fio/text.h"

#include <algorithm>

namespace vork {

int32_t FCStr::trimmed_len() const {
  std::size_t n = n_;
  while (n > 0 && p_[n - 1] == ' ') --n;
  return static_cast<int32_t>(n);
}

FCStr FCStr::sub(int32_t first, int32_t last) const {
  if (first < 1) first = 1;
  if (last > len()) last = len();
  if (last < first) return FCStr(p_, 0);
  return FCStr(p_ + first - 1, static_cast<std::size_t>(last - first + 1));
}

bool FCStr::equals(FCStr o) const {
  std::size_t n = std::max(n_, o.n_);
  for (std::size_t i = 0; i < n; ++i) {
    char a = i < n_ ? p_[i] : ' ';
    char b = i < o.n_ ? o.p_[i] : ' ';
    if (a != b) return false;
  }
  return true;
}

bool FCStr::starts_with(FCStr prefix) const {
  return prefix.n_ == 0 || (prefix.n_ <= n_ && std::memcmp(p_, prefix.p_, prefix.n_) == 0);
}

FStr FStr::sub(int32_t first, int32_t last) const {
  if (first < 1) first = 1;
  if (last > len()) last = len();
  if (last < first) return FStr(p_, 0);
  return FStr(p_ + first - 1, static_cast<std::size_t>(last - first + 1));
}

void FStr::assign(FCStr src) const {
  std::size_t n = std::min(n_, src.size());
  // memmove: a text may be assigned from a part of itself. An empty source may have no storage
  // at all (a default string_view), which memmove must not be handed.
  if (n > 0) std::memmove(p_, src.data(), n);
  if (n < n_) std::memset(p_ + n, ' ', n_ - n);
}

void to_upper(FStr s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'a' && c <= 'z') s[i] = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace vork
