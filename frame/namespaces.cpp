// The namespace store.
#include "frame/namespaces.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/packing.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

NamespaceState& ns() { return rt().state<NamespaceState>(); }

// Checks in order: initialised, namespace number, created.
int32_t check(const NamespaceState& s, int32_t k) {
  if (!s.initialised) return kNsNotInitialised;
  if (k < 1 || k > s.n) return kNsBadNumber;
  if (s.desc[k - 1].capacity == 0) return kNsNotCreated;
  return kNsOk;
}

int64_t stride(const NamespaceDescriptor& d) { return int64_t{d.nwchid} + d.nint; }

// The text cut or blank-padded to nwchid x 4 characters, packed into nwchid words.
void pack_id(FCStr text, int32_t nwchid, int32_t* words) {
  char buf[4 * kMaxIdWords];
  FStr(buf, static_cast<std::size_t>(4 * nwchid)).assign(text);
  for (int32_t w = 0; w < nwchid; ++w) words[w] = pack_word(buf + 4 * w);
  NOOP_PACK_HOOK();
}

void unpack_id(const int32_t* words, int32_t nwchid, FStr text) {
  char buf[4 * kMaxIdWords];
  for (int32_t w = 0; w < nwchid; ++w)
    for (int c = 0; c < 4; ++c) buf[4 * w + c] = packed_char(words[w], c);
  NOOP_PACK_HOOK();
  text.assign(FCStr(buf, static_cast<std::size_t>(4 * nwchid)));
}

// An index of each namespace's identifiers behind NS_FIND_ID, so that a look-up does not scan
// the namespace: open addressing over the packed words, holding for each distinct text the
// index of its first occurrence. It follows its namespace lazily: identifiers added since the
// last look-up are entered at the next one; creating, freeing or loading namespaces drops it.
struct NamespaceIndex {
  struct Table {
    std::vector<int32_t> slots;  // identifier indices, 0 for an empty slot; a power of 2 long
    int32_t entered = 0;         // identifiers 1..entered are in the table
    int32_t used = 0;            // occupied slots
  };
  std::vector<Table> tables;
};

NamespaceIndex& index_state() { return rt().state<NamespaceIndex>(); }

void drop_index(int32_t k) {
  NamespaceIndex& x = index_state();
  if (k >= 1 && static_cast<std::size_t>(k) <= x.tables.size()) x.tables[k - 1] = {};
}
void drop_all_indices() { std::vector<NamespaceIndex::Table>().swap(index_state().tables); }

uint64_t hash_words(const int32_t* w, int32_t n) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t i = 0; i < n; ++i) {
    h ^= static_cast<uint32_t>(w[i]);
    h *= 1099511628211ull;
  }
  return h ^ (h >> 29);
}

// The slot of `key` in the table: the one holding its first occurrence, or the empty slot
// where it would go.
std::size_t probe(const NamespaceIndex::Table& t, const NamespaceDescriptor& d,
                  const int32_t* data, const int32_t* key) {
  const std::size_t mask = t.slots.size() - 1;
  for (std::size_t h = hash_words(key, d.nwchid) & mask;; h = (h + 1) & mask) {
    const int32_t i = t.slots[h];
    if (i == 0 || std::equal(key, key + d.nwchid, data + (i - 1) * stride(d))) return h;
  }
}

// The table of namespace k brought up to its identifiers; nullptr when memory for it could not
// be had (the look-up then scans).
const NamespaceIndex::Table* current_index(const NamespaceState& s, int32_t k) {
  const NamespaceDescriptor& d = s.desc[k - 1];
  const int32_t* data = s.data[k - 1].data();
  try {
    NamespaceIndex& x = index_state();
    if (x.tables.size() < static_cast<std::size_t>(s.n)) x.tables.resize(s.n);
    NamespaceIndex::Table& t = x.tables[k - 1];
    if (t.entered > d.count) t = {};
    if (t.entered == d.count && !t.slots.empty()) return &t;
    // At most half the slots in use.
    if (t.slots.empty() || 2 * (int64_t{t.used} + (d.count - t.entered)) > int64_t(t.slots.size())) {
      std::size_t size = 16;
      while (size < 4 * static_cast<std::size_t>(d.count)) size *= 2;
      t.slots.assign(size, 0);
      t.entered = t.used = 0;
    }
    for (; t.entered < d.count; ++t.entered) {
      const int32_t* words = data + int64_t{t.entered} * stride(d);
      const std::size_t h = probe(t, d, data, words);
      if (t.slots[h] != 0) continue;  // a repeat: the first occurrence stays
      t.slots[h] = t.entered + 1;
      ++t.used;
    }
    return &t;
  } catch (const std::bad_alloc&) {
    drop_index(k);
    return nullptr;
  }
}

void release_all(NamespaceState& s) {
  drop_all_indices();
  s.initialised = false;
  s.n = 0;
  std::vector<NamespaceDescriptor>().swap(s.desc);
  std::vector<std::vector<int32_t>>().swap(s.data);
}

// Attribute j of identifier i of namespace k, with IERR kNsOk; nullptr with the status of the
// first check that fails.
int32_t* attribute(int32_t j, int32_t i, int32_t k, int32_t& ierr) {
  NamespaceState& s = ns();
  if (failed_with(check(s, k), ierr)) return nullptr;
  const NamespaceDescriptor& d = s.desc[k - 1];
  if (i < 1 || i > d.count || j < 1 || j > d.nint) {
    ierr = kNsBadIndex;
    return nullptr;
  }
  ierr = kNsOk;
  return &s.data[k - 1][(i - 1) * stride(d) + d.nwchid + j - 1];
}

// Largest data array of one namespace, in words.
constexpr int64_t kMaxNamespaceWords = int64_t{1} << 28;

// Whether a saved array of `length` words can be loaded: the marker, the count, every
// descriptor of a namespace with identifiers (nwchid 1..64, nint 0 or more and a saved capacity
// that holds them, its words inside the array), the position word and the closing marker.
int32_t saved_array_status(const int32_t* array, int32_t length) {
  if (length < 4 || array[0] != kNamespaceMarker) return kNsBadSavedArray;
  const int64_t n = array[1];
  if (n < 0 || 4 * n + 4 > length) return kNsBadSavedArray;
  int64_t pos = 4 * n + 2;  // 0-based index of the first data word
  for (int64_t k = 0; k < n; ++k) {
    const int32_t* d = array + 2 + 4 * k;
    const int64_t cap = d[0], nwchid = d[1], count = d[2], nint = d[3];
    if (count < 0) return kNsBadSavedArray;
    if (count == 0) continue;
    if (nwchid < 1 || nwchid > kMaxIdWords || nint < 0 || cap < count) return kNsBadSavedArray;
    const int64_t words = count * (nwchid + nint);
    if (words > kMaxNamespaceWords || pos + words + 2 > length) return kNsBadSavedArray;
    pos += words;
  }
  // The position word (1-based P at index P-1) and the closing marker.
  if (array[pos] != pos + 1 || array[pos + 1] != kNamespaceMarker) return kNsBadSavedArray;
  return kNsOk;
}

}  // namespace

void NS_INIT(int32_t n, int32_t& ierr) {
  NamespaceState& s = ns();
  if (s.initialised) {
    ierr = kNsNotInitialised;
    return;
  }
  try {
    const std::size_t cnt = static_cast<std::size_t>(std::max(n, 0));
    s.desc.assign(cnt, NamespaceDescriptor{});
    s.data.assign(cnt, {});
  } catch (const std::bad_alloc&) {
    release_all(s);
    ierr = kNsNoMemory;
    return;
  }
  s.n = std::max(n, 0);
  s.initialised = true;
  ierr = kNsOk;
}

void NS_CREATE(int32_t k, int32_t capacity, int32_t nwchid, int32_t nint, int32_t& ierr) {
  NamespaceState& s = ns();
  if (!s.initialised) {
    ierr = kNsNotInitialised;
    return;
  }
  if (k < 1 || k > s.n) {
    ierr = kNsBadNumber;
    return;
  }
  NamespaceDescriptor& d = s.desc[k - 1];
  if (d.capacity != 0) {
    ierr = kNsNotCreated;
    return;
  }
  if (capacity < 1) {
    ierr = kNsBadCapacity;
    return;
  }
  // Identifier texts of more than 64 words do not fit the conversion buffers.
  if (nwchid < 1 || nwchid > kMaxIdWords || nint < 0) {
    ierr = kNsBadSizes;
    return;
  }
  const int64_t words = int64_t{capacity} * (int64_t{nwchid} + nint);
  if (words > kMaxNamespaceWords) {
    ierr = kNsNoMemory;
    return;
  }
  try {
    s.data[k - 1].assign(static_cast<std::size_t>(words), 0);
  } catch (const std::bad_alloc&) {
    ierr = kNsNoMemory;
    return;
  }
  d = {capacity, nwchid, 0, nint};
  drop_index(k);
  ierr = kNsOk;
}

void NS_GROW(int32_t n, int32_t k, int32_t& ierr) {
  NamespaceState& s = ns();
  if (failed_with(check(s, k), ierr)) return;
  NamespaceDescriptor& d = s.desc[k - 1];
  ierr = kNsOk;
  if (n <= d.capacity) return;
  const int64_t grown = int64_t{d.capacity} + d.capacity / 2 + 1;
  const int64_t cap = std::max<int64_t>(grown, n);
  const int64_t words = cap * stride(d);
  if (cap > INT32_MAX || words > kMaxNamespaceWords) {
    ierr = kNsNoMemory;
    return;
  }
  try {
    s.data[k - 1].resize(static_cast<std::size_t>(words), 0);
  } catch (const std::bad_alloc&) {
    ierr = kNsNoMemory;
    return;
  }
  d.capacity = static_cast<int32_t>(cap);
}

void NS_ADD_ID(FCStr text, int32_t& index, int32_t k, int32_t& ierr) {
  NamespaceState& s = ns();
  if (failed_with(check(s, k), ierr)) return;
  NamespaceDescriptor& d = s.desc[k - 1];
  if (d.count == INT32_MAX) {
    ierr = kNsNoMemory;
    return;
  }
  const int32_t n = d.count + 1;
  NS_GROW(n, k, ierr);
  if (ierr != 0) return;
  d.count = n;
  index = n;
  pack_id(text, d.nwchid, s.data[k - 1].data() + (n - 1) * stride(d));
}

void NS_SET_INT(int32_t value, int32_t j, int32_t i, int32_t k, int32_t& ierr) {
  if (int32_t* a = attribute(j, i, k, ierr)) *a = value;
}

void NS_GET_INT(int32_t& value, int32_t j, int32_t i, int32_t k, int32_t& ierr) {
  if (const int32_t* a = attribute(j, i, k, ierr)) value = *a;
}

int32_t NS_COUNT(int32_t k) {
  const NamespaceState& s = ns();
  if (check(s, k) != 0) return 0;
  return s.desc[k - 1].count;
}

int32_t NS_FIND_ID(FCStr text, int32_t k) {
  NamespaceState& s = ns();
  if (int32_t st = check(s, k); st != 0) return st;
  const NamespaceDescriptor& d = s.desc[k - 1];
  pack_id(text, d.nwchid, s.key);
  if (const NamespaceIndex::Table* t = current_index(s, k)) {
    const int32_t i = t->slots[probe(*t, d, s.data[k - 1].data(), s.key)];
    return i;
  }
  const int32_t* p = s.data[k - 1].data();
  const int64_t step = stride(d);
  for (int32_t i = 1; i <= d.count; ++i, p += step)
    if (std::equal(s.key, s.key + d.nwchid, p)) return i;
  return 0;
}

bool NS_HAS_ID(FCStr text, int32_t k) { return NS_FIND_ID(text, k) > 0; }

void NS_GET_ID(int32_t i, FStr text, int32_t k, int32_t& ierr) {
  NamespaceState& s = ns();
  const int32_t st = check(s, k);
  if (st != 0) {
    if (st != kNsBadNumber) text.fill(' ');
    ierr = st;
    return;
  }
  const NamespaceDescriptor& d = s.desc[k - 1];
  if (i < 1 || i > d.count) {
    text.fill(' ');
    ierr = kNsBadIndex;
    return;
  }
  unpack_id(s.data[k - 1].data() + (i - 1) * stride(d), d.nwchid, text);
  ierr = kNsOk;
}

bool NS_ID_EXISTS_AT(int32_t i, int32_t k) {
  char buf[4];
  int32_t ierr = kNsOk;
  NS_GET_ID(i, FStr(buf, 4), k, ierr);
  return ierr == 0;
}

void NS_STORAGE_SIZE(int32_t& size, int32_t& ierr) {
  const NamespaceState& s = ns();
  if (!s.initialised) {
    ierr = kNsNotInitialised;
    return;
  }
  int64_t total = 4 * int64_t{s.n} + 4;
  for (const NamespaceDescriptor& d : s.desc) total += int64_t{d.count} * stride(d);
  if (total > INT32_MAX) {
    ierr = kNsNoMemory;
    return;
  }
  size = static_cast<int32_t>(total);
  ierr = kNsOk;
}

void NS_SAVE(int32_t* array, int32_t& ierr) {
  const NamespaceState& s = ns();
  int32_t size = 0;
  NS_STORAGE_SIZE(size, ierr);
  if (ierr != 0) return;
  int64_t w = 0;
  array[w++] = kNamespaceMarker;
  array[w++] = s.n;
  for (const NamespaceDescriptor& d : s.desc) {
    array[w++] = d.capacity;
    array[w++] = d.nwchid;
    array[w++] = d.count;
    array[w++] = d.nint;
  }
  for (int32_t k = 0; k < s.n; ++k) {
    const NamespaceDescriptor& d = s.desc[k];
    const int64_t words = int64_t{d.count} * stride(d);
    std::copy(s.data[k].begin(), s.data[k].begin() + words, array + w);
    w += words;
  }
  array[w] = static_cast<int32_t>(w + 1);  // its own position
  array[w + 1] = kNamespaceMarker;
}

void NS_LOAD(const int32_t* array, int32_t length, int32_t& ierr) {
  NamespaceState& s = ns();
  if (s.initialised) {
    ierr = kNsNotInitialised;
    return;
  }
  release_all(s);
  if (failed_with(saved_array_status(array, length), ierr)) return;
  const int64_t n = array[1];
  try {
    s.desc.assign(static_cast<std::size_t>(n), NamespaceDescriptor{});
    s.data.assign(static_cast<std::size_t>(n), {});
    int64_t w = 4 * n + 2;
    for (int64_t k = 0; k < n; ++k) {
      const int32_t* d = array + 2 + 4 * k;
      NamespaceDescriptor& nd = s.desc[k];
      // The saved descriptor with its capacity set to its count: a namespace saved without
      // identifiers keeps its text and attribute sizes but comes back not created.
      nd = {d[2], d[1], d[2], d[3]};
      if (d[2] == 0) continue;
      const int64_t words = int64_t{nd.count} * stride(nd);
      s.data[k].assign(array + w, array + w + words);
      w += words;
    }
  } catch (const std::bad_alloc&) {
    release_all(s);
    ierr = kNsNoMemory;
    return;
  }
  s.n = static_cast<int32_t>(n);
  s.initialised = true;
  ierr = kNsOk;
}

void NS_FREE(int32_t k, int32_t& ierr) {
  NamespaceState& s = ns();
  // Only a created namespace of an initialised store is released; otherwise IERR stays.
  if (check(s, k) != 0) return;
  s.desc[k - 1] = NamespaceDescriptor{};
  std::vector<int32_t>().swap(s.data[k - 1]);
  drop_index(k);
  ierr = kNsOk;
}

void NS_FREE_ALL() {
  NamespaceState& s = ns();
  if (!s.initialised) return;
  release_all(s);
}

void NS_PRINT(int32_t unit, int32_t& ierr) {
  NamespaceState& s = ns();
  int32_t size = 0;
  NS_STORAGE_SIZE(size, ierr);
  if (ierr != 0) return;
  bool failed = false;
  auto put = [&](std::string_view t) {
    if (!failed && fio::put(unit, t) != fio::kOk) failed = true;
  };
  fio::Rec r;
  put("");
  put("");
  put("    N A M E S P A C E  C O N T E N T S");
  put("");
  r.A(" Number of namespaces:        ").I(s.n, 6);
  put(r.str());
  r.clear().A(" Number of words for storage: ").I(size, 6);
  put(r.str());
  const std::string hyphens = " " + std::string(55, '-');
  std::string text;
  for (int32_t k = 1; k <= s.n && !failed; ++k) {
    const NamespaceDescriptor d = s.desc[k - 1];
    put("");
    put(hyphens);
    r.clear().A(" - Namespace:").I(k, 6).X(36).A("-");
    put(r.str());
    put(hyphens);
    put("");
    r.clear().A("  nwchid    :").I(d.nwchid, 6);
    put(r.str());
    r.clear().A("  nint      :").I(d.nint, 6);
    put(r.str());
    r.clear().A("  # id      :").I(d.count, 6);
    put(r.str());
    r.clear().A("  max # id  :").I(d.capacity, 6);
    put(r.str());
    put("");
    // A namespace without identifiers may carry any text size from a saved array; only a
    // stored identifier (nwchid 1..64) needs the buffer.
    if (d.count > 0) text.assign(static_cast<std::size_t>(4 * d.nwchid), ' ');
    for (int32_t i = 1; i <= d.count && !failed; ++i) {
      NS_GET_ID(i, FStr(text), k, ierr);
      if (ierr != 0) return;
      r.clear().A("  id").I(i, 3).X(5).A(": '").A(FCStr(text).trimmed()).A("'");
      for (int32_t j = 1; j <= d.nint; ++j) {
        int32_t v = 0;
        NS_GET_INT(v, j, i, k, ierr);
        if (ierr != 0) return;
        r.I(v, 6);
      }
      put(r.str());
    }
  }
  ierr = failed ? kNsWriteFailed : kNsOk;
}

}  // namespace vork
