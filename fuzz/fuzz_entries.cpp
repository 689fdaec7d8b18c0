// Entry functions of the fuzz targets (see fuzz_entries.h).
#include "fuzz/fuzz_entries.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogue/card_reader.h"
#include "frame/initial_condition.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "platform/gpgs/display_list.h"
#include "platform/process/runtime.h"
#include "qob/database.h"

namespace vork::fuzz {

namespace {

std::string scratch_path(const char* what) {
  return (std::filesystem::temp_directory_path() /
          ("vork-fuzz-" + std::to_string(getpid()) + "-" + what))
      .string();
}

void write_bytes(const std::string& path, const uint8_t* data, std::size_t size) {
  // A new file each time: truncating a file that was just written makes some file systems
  // write it out synchronously.
  std::remove(path.c_str());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Removes the scratch files when the input is done.
struct Scratch {
  std::vector<std::string> paths;
  ~Scratch() {
    for (const std::string& p : paths) std::remove(p.c_str());
  }
};

// A fresh runtime for one input: scripted console, stop path throwing.
struct FreshRuntime {
  FreshRuntime() : r(Runtime::scripted()), scope(*r) { r->throw_on_stop = true; }
  ~FreshRuntime() { fio::close_all(); }
  std::unique_ptr<Runtime> r;
  RuntimeScope scope;
};

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

int card_reader(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string path = scratch_path("cards.dat");
  Scratch scratch{{path}};
  write_bytes(path, data + 1, size - 1);
  FreshRuntime fresh;
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  if (fio::open(44, path, spec) != 0) return 0;
  FREAD_INIT();
  FREAD_SET_STATE(3, 44);
  FREAD_SET_STATE(4, (control & 3) == 0 ? 0 : ((control & 3) == 1 ? 6 : -6));
  if (control & 4) FREAD_SET_OPTIONS("ON", "ON", "ON", (control & 8) ? "NOR" : "ENG");
  if (control & 16) FREAD_SET_MODE("ALL", "OFF");
  if (control & 32) FREAD_SET_STATE(5, 16);
  if (!(control & 64)) FREAD_SET_EOF_LIMIT(-1);
  try {
    for (int card = 0; card < 2000; ++card) {
      FREAD_NEXT_CARD();
      if (FREAD_AT_EOF()) {
        if (control & 64) continue;  // runs into the end-of-file limit and its stop
        break;
      }
      int32_t i[6] = {};
      float r[6] = {};
      double d[6] = {};
      char text[40];
      int32_t k = 0;
      switch ((card + (control >> 7)) % 10) {
        case 0: FREAD_INT6(i[0], i[1], i[2], i[3], i[4], i[5]); break;
        case 1: FREAD_REAL6(r[0], r[1], r[2], r[3], r[4], r[5]); break;
        case 2: FREAD_DOUBLE6(d[0], d[1], d[2], d[3], d[4], d[5]); break;
        case 3: FREAD_WORD6(i[0], i[1], i[2], i[3], i[4], i[5]); break;
        case 4: DECC1(FStr(text, 40), 1 + card % 60); DECT1(FStr(text, 17), card % 25); break;
        case 5: FREAD_KEYWORD(i[0], k); FREAD_INT2(i[1], i[2]); break;
        case 6: FREAD_SKIP_CARDS(card & 1); break;
        case 7: (void)FREAD_LETTER_CARD(); FREAD_REAL3(r[0], r[1], r[2]); break;
        case 8: FREAD_REAL2(r[0], r[1]); FREAD_RESTART_CARD(); FREAD_INT1(i[0]); break;
        default: {
          int32_t f = card & 1;
          FREAD_NEXT_ITEM(f);
          int32_t v = 0;
          FREAD_GET_STATE(6, v);
          v = FREAD_CHAR_AT(v);
          FREAD_UPCASE(v);
          FREAD_DOUBLE1(d[0]);
          break;
        }
      }
      const int32_t st = FREAD_STATUS();
      require(st <= 0);
      int32_t col = -1;
      FREAD_GET_STATE(6, col);
      require(col >= 0 && col <= kCardColumns);
    }
  } catch (const StopRequested&) {
    require(control & 64);
  }
  return 0;
}

int load_mcm(const uint8_t* data, std::size_t size) {
  const std::string path = scratch_path("mcm.qob");
  const std::string out = scratch_path("mcm-out.qob");
  Scratch scratch{{path, out}};
  write_bytes(path, data, size);
  FreshRuntime fresh;
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.record_bytes = 512;
  if (fio::open(16, path, spec) != 0) return 0;
  constexpr int32_t kWords = 6000;
  std::vector<int32_t> w(kWords, 0x5a5a5a5a);  // exactly sized for the sanitizer
  int32_t ierr = 0;
  DMS_LOAD_MCM(w.data(), kWords, 16, 1, 6, 200, ierr);
  if (ierr != 0) return 0;
  int32_t* m = w.data();
  // The whole reader of the initial condition file on the same unit: arrays, key data, start
  // indices, namespaces and its report.
  std::vector<int32_t> ipdms(649, 0);
  char ident[23];
  int32_t ifile = 0, iresu = 0;
  REAINI("", "", m, ipdms.data(), kWords, 2, 1, 0, FStr(ident, 23), ifile, iresu, 1, 6, 6, ierr);
  NS_FREE_ALL();
  const int32_t nla = m[5];
  for (int32_t n = 6; n <= nla; ++n) {
    if (DMS_INQUIRE(m, n, 3) > 0 || n <= 10) {
      int32_t p = 0, e = 0;
      DMS_POINTER(m, n, p, n, e);
    }
  }
  DMS_PRINT(m, 1);
  // The namespace array, as the initial-condition reader rebuilds it.
  int32_t p15 = 0, e = 0;
  const int32_t n15 = DMS_INQUIRE(m, 15, 1);
  if (DMS_INQUIRE(m, 15, 3) > 0 && DMS_INQUIRE(m, 15, 2) == 1) {
    DMS_POINTER(m, 15, p15, 1, e);
    int32_t st = 0;
    NS_LOAD(m + (p15 - 1), n15 < 0 ? 0 : n15, st);
    NS_FREE_ALL();
  }
  // Shrink, allocate and write everything to a second file.
  if (DMS_INQUIRE(m, 12, 1) > 0) DMS_SHRINK(m, 12, DMS_INQUIRE(m, 12, 1) / 2, 1, e);
  int32_t p = 0;
  DMS_DEFINE(m, nla, 3, 2, 1, e);
  DMS_ALLOCATE(m, nla, p, 1, e);
  spec.status = fio::Status::Replace;
  std::remove(out.c_str());
  if (fio::open(17, out, spec) == 0) {
    int32_t rec = 1;
    DMS_SAVE_MCM(m, 17, rec, 1, e);
    DMS_DEFINE_FILE(m, 17, rec, 1, e);
    DMS_CHANGE_FILE(m, 17, 17, rec, 1, e);
    DMS_ASSIGN_FILE(m, 17, 11, -99, 150, -649, 0, 1, e);
    DMS_WRITE_ARRAYS(m, 11, -99, 150, -649, 0, 1, e);
    DMS_WRITE_ARRAYS(m, 11, -99, 150, -649, 0, 1, e);
  }
  DMS_RELEASE(m, -1);
  require(DMS_GET(m, 8, 1) == m[1] + 1);
  return 0;
}

int ns_load(const uint8_t* data, std::size_t size) {
  const int32_t n = static_cast<int32_t>(std::min<std::size_t>(size / 4, 1 << 20));
  std::vector<int32_t> words(static_cast<std::size_t>(n));
  fio::words_from_le(data, n, words.data());
  FreshRuntime fresh;
  int32_t ierr = 0;
  NS_LOAD(words.data(), n, ierr);
  if (ierr != 0) {
    require(ierr == -30 || ierr == -2);
    // A refused load leaves nothing behind: a new store can be built.
    NS_INIT(2, ierr);
    require(ierr == 0);
    return 0;
  }
  NS_PRINT(6, ierr);
  require(ierr == 0);
  int32_t len = 0;
  NS_STORAGE_SIZE(len, ierr);
  require(ierr == 0 && len >= 4 && len <= n);
  std::vector<int32_t> saved(static_cast<std::size_t>(len));
  NS_SAVE(saved.data(), ierr);
  require(ierr == 0);
  // Every identifier is found again by its own text (or an earlier equal one).
  const int32_t nsp = saved[1];
  char text[256];
  for (int32_t k = 1; k <= nsp; ++k) {
    for (int32_t i = 1; i <= NS_COUNT(k) && i <= 50; ++i) {
      NS_GET_ID(i, FStr(text, 256), k, ierr);
      require(ierr == 0);
      const int32_t f = NS_FIND_ID(FCStr(text, 256), k);
      require(f >= 1 && f <= i);
    }
    int32_t idx = 0;
    NS_ADD_ID("NEW", idx, k, ierr);
  }
  NS_FREE_ALL();
  NS_LOAD(saved.data(), len, ierr);
  require(ierr == 0);
  std::vector<int32_t> again(static_cast<std::size_t>(len));
  NS_SAVE(again.data(), ierr);
  require(ierr == 0 && again == saved);
  return 0;
}

namespace {

bool same_picture(const gpgs::Picture& a, const gpgs::Picture& b) {
  if (a.number != b.number || a.device != b.device || a.landscape != b.landscape ||
      !std::equal(a.window, a.window + 4, b.window) || !std::equal(a.area, a.area + 4, b.area) ||
      a.elements.size() != b.elements.size())
    return false;
  for (std::size_t i = 0; i < a.elements.size(); ++i) {
    const gpgs::Element& e = a.elements[i];
    const gpgs::Element& f = b.elements[i];
    if (e.kind != f.kind) return false;
    if (e.kind == gpgs::Element::kLine) {
      const gpgs::Polyline &l = e.line, &m = f.line;
      if (l.colour != m.colour || l.line_type != m.line_type || l.width != m.width ||
          l.filled != m.filled || l.xy != m.xy)
        return false;
    } else {
      const gpgs::Text &t = e.text, &u = f.text;
      if (t.colour != u.colour || t.x != u.x || t.y != u.y || t.width != u.width ||
          t.height != u.height || t.angle != u.angle || t.slant != u.slant || t.font != u.font ||
          t.s != u.s)
        return false;
    }
  }
  return true;
}

// The pictures of the pages in order, page by page; pages without a picture leave no trace in a
// plot file written again.
bool same_pages(const std::vector<gpgs::Page>& a, const std::vector<gpgs::Page>& b) {
  auto next = [](const std::vector<gpgs::Page>& p, std::size_t i) {
    while (i < p.size() && p[i].pictures.empty()) ++i;
    return i;
  };
  std::size_t i = next(a, 0), j = next(b, 0);
  for (; i < a.size() && j < b.size(); i = next(a, i + 1), j = next(b, j + 1)) {
    const auto &x = a[i].pictures, &y = b[j].pictures;
    if (x.size() != y.size()) return false;
    for (std::size_t k = 0; k < x.size(); ++k)
      if (!same_picture(x[k], y[k])) return false;
  }
  return i == a.size() && j == b.size();
}

// Pixels per centimetre of paper that draw a page within about 64 pixels along its longer side:
// a window from 5 units across is in centimetres, a smaller one is drawn on a sheet 29.7 cm
// across (platform/gpgs/README.md).
double small_raster(const gpgs::Page& page) {
  float s[4];
  gpgs::page_surface(page, s);
  const double ext = std::max(std::fabs(double{s[1]} - s[0]), std::fabs(double{s[3]} - s[2]));
  return 64.0 / (ext >= 5.0 ? ext : 29.7);
}

}  // namespace

int plot_file(const uint8_t* data, std::size_t size) {
  const std::string path = scratch_path("plot.plt");
  const std::string again = scratch_path("plot-again.plt");
  const std::string ps = scratch_path("plot.ps");
  const std::string svg = scratch_path("plot.svg");
  Scratch scratch{{path, again, ps, svg}};
  write_bytes(path, data, size);
  std::vector<gpgs::Page> pages;
  std::string error;
  const bool read = gpgs::read_metafile(path, pages, error);
  require(read || !error.empty());
  bool pictures = false;
  for (const gpgs::Page& p : pages) pictures = pictures || !p.pictures.empty();
  if (read && pictures) {
    // Written out again, the file reads back the same pictures.
    std::remove(again.c_str());
    require(gpgs::render_pages(pages, again, gpgs::Format::kMeta, error));
    std::vector<gpgs::Page> back;
    require(gpgs::read_metafile(again, back, error));
    require(same_pages(pages, back));
    // Every renderer draws it, or says why not.
    for (const char* out : {ps.c_str(), svg.c_str()}) {
      error.clear();
      if (!gpgs::render_metafile(path, out, 1, error)) require(!error.empty());
    }
    error.clear();
    if (!gpgs::render_pages(pages, ps, gpgs::Format::kPostScript, error)) require(!error.empty());
    for (std::size_t i = 0; i < pages.size() && i < 4; ++i) {
      int w = 0, h = 0;
      std::vector<uint32_t> px;
      gpgs::render_pixels(pages[i], small_raster(pages[i]), w, h, px);
      require(w >= 1 && h >= 1 && px.size() == static_cast<std::size_t>(w) * h);
    }
  }
  // A later run appends a picture to a file that begins as a plot file; one that read before
  // reads again afterwards, with that picture last.
  gpgs::Picture pic;
  pic.number = 7;
  pic.device = 90;
  gpgs::Element e;
  e.line.xy = {0.5f, 0.25f, 1.0f, 0.75f};
  pic.elements.push_back(e);
  const bool plot = size >= 12 && std::equal(data, data + 12, "%GPGS-PLOT 1");
  const bool appended = gpgs::append_picture(path, pic, true);
  require(appended == (size == 0 || plot));
  if (read && plot) {
    std::vector<gpgs::Page> after;
    require(gpgs::read_metafile(path, after, error));
    require(!after.empty() && !after.back().pictures.empty() &&
            same_picture(after.back().pictures.back(), pic));
  }
  return 0;
}

}  // namespace vork::fuzz
