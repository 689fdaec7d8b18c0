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
#include "frame/time_series_file.h"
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
  FREAD_SET_STATE(kFreadInputUnitWord, 44);
  FREAD_SET_STATE(kFreadMessageUnitWord, (control & 3) == 0 ? 0 : ((control & 3) == 1 ? 6 : -6));
  if (control & 4) FREAD_SET_OPTIONS("ON", "ON", "ON", (control & 8) ? "NOR" : "ENG");
  if (control & 16) FREAD_SET_MODE("ALL", "OFF");
  if (control & 32) FREAD_SET_STATE(kFreadPackWidthWord, 16);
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
          FREAD_GET_STATE(kFreadColumnWord, v);
          v = FREAD_CHAR_AT(v);
          FREAD_UPCASE(v);
          FREAD_DOUBLE1(d[0]);
          break;
        }
      }
      const int32_t st = FREAD_STATUS();
      require(st <= 0);
      int32_t col = -1;
      FREAD_GET_STATE(kFreadColumnWord, col);
      require(col >= 0 && col <= kCardColumns);
    }
  } catch (const StopRequested&) {
    require(control & 64);
  }
  return 0;
}

int time_series_file(const uint8_t* data, std::size_t size) {
  const std::string path = scratch_path("series.ffi");
  Scratch scratch{{path}};
  write_bytes(path, data, size);
  FreshRuntime fresh;
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.record_bytes = 512;
  constexpr int32_t kUnit = 18;
  if (fio::open(kUnit, path, spec) != 0) return 0;
  // Exactly sized, so that the sanitizer sees any store beyond the capacities given.
  constexpr int32_t kTable = 64, kColumn = 300;
  std::vector<int32_t> key(kTsfKeyLength, 0), mfp(kTable, 0);
  std::vector<char> names(12, ' ');
  int32_t ierr = 0;
  GETKAR(kUnit, key.data(), FStr(names.data(), names.size()), kTsfNameChars, mfp.data(), kTable,
         kTsfEverything, ierr);
  if (ierr == 1) {  // written on another unit: read the rest all the same
    GETKAR(kUnit, key.data(), FStr(names.data(), names.size()), kTsfNameChars, mfp.data(), kTable,
           kTsfNames, ierr);
    GETKAR(kUnit, key.data(), FStr(names.data(), names.size()), kTsfNameChars, mfp.data(), kTable,
           kTsfPointerTable, ierr);
  }
  if (ierr != 0) return 0;
  std::vector<float> column(kColumn, 0.0f);
  const int32_t narr = std::min(key[kTsfArrayCount - 1], kTable / 2);
  for (int32_t i = 0; i <= narr + 1; ++i)
    GETRAR(kUnit, key.data(), mfp.data(), column.data(), kColumn, i, 1, 6, ierr);
  // Two channels per block, the first pregenerated, the second both, of one body.
  std::vector<int32_t> kinds(2 * kResponseKindSlots, 0), stored(4 * kResponseKindSlots, 0);
  const ChannelKindTable<int32_t> k(kinds.data(), kResponseKindSlots);
  const StoredChannelTable<int32_t> s(stored.data(), kResponseKindSlots);
  k.kind(2, 1) = kPregeneratedChannel;
  k.kind(12, 1) = kPregeneratedAndResult;
  s.count(2, 1) = s.count(12, 1) = 1;
  s.first(2, 1) = 1;
  s.first(12, 1) = 2;
  std::vector<float> buffer(2 * kColumn / 2, 0.0f);
  for (int32_t block = 1; block <= narr / 2 + 1; ++block)
    TSFBUF(kColumn / 2, block, kinds.data(), stored.data(), key.data(), mfp.data(), 2,
           buffer.data(), 1, kResponseKindSlots, 6, ierr);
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
  require(qob::next_free_word(m) == m[1] + 1);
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

#ifdef VORK_FUZZ_ENVIRONMENT
// The environment entry, compiled where the environment target is linked.
#include "environment/ascii_series.h"
#include "environment/current.h"

namespace vork::fuzz {

int environment(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string cur = scratch_path("current.cur");
  const std::string ser = scratch_path("current-series.dat");
  const std::string asc = scratch_path("series.asc");
  Scratch scratch{{cur, ser, asc}};
  FreshRuntime fresh;
  if (control & 1) {
    // A series file of 2 to 9 instants of 1 to 4 points, named by a current input file.
    write_bytes(ser, data + 1, size - 1);
    const std::string head = "FLUC CURR SPEC\n2\n" + std::to_string(2 + ((control >> 1) & 7)) +
                             " " + std::to_string(1 + ((control >> 4) & 3)) + "\n" + ser +
                             "\nEND\n";
    write_bytes(cur, reinterpret_cast<const uint8_t*>(head.data()), head.size());
  } else {
    write_bytes(cur, data + 1, size - 1);
  }
  int32_t ierr = 0;
  CURMOD_READ(44, cur, ierr);
  require(ierr == 0 || ierr == 10 || ierr == -1 || ierr == -3 || ierr == -10 || ierr == -13 ||
          ierr == -15 || ierr == -17 || ierr == -19 || ierr == -89 || ierr == -99);
  require(!fio::is_connected(44));
  const CurrentModel& m = rt().state<CurrentModel>();
  if (ierr != 0) {
    require(m.imodel == kNoCurrent);
  } else {
    int32_t e = 0;
    CURMOD_PRINT(6, 1, "5X", e);
    require(e == 0);
    const float points[][4] = {{0, 0, 0, 0},       {25, 10, -5, 1.5f}, {-1e3f, 3, 4, -2},
                               {1e4f, -1e4f, -1e3f, 1e5f}, {7, 7, -30, 3}, {0, 0, -1e-3f, 1e9f}};
    for (const auto& p : points) {
      float u = 0, v = 0, w = 0;
      int32_t st = 0;
      GET_CURRENT(p[0], p[1], p[2], p[3], u, v, w, st);
      require(st == 0 || st == -1);
    }
    int32_t n = 0;
    CURMOD_NLEV(8, n, e);
    require(e == 0 && n >= 0 && n <= 8);
    float u[8], v[8], w[8], z[8];
    if (n > 0) CURMOD_PROFILE(1, 2, 3, n, u, v, w, z, e);
    std::vector<float> levels(static_cast<std::size_t>(std::max(m.npoints, 2)));
    e = 0;
    CURMOD_LEVELS(m.npoints, levels.data(), static_cast<int32_t>(levels.size()), e);
  }
  // The same bytes as an ASCII series file, read as the control byte says into an array of
  // exactly the dimensions given.
  write_bytes(asc, data + 1, size - 1);
  const int32_t iread[] = {-2, -1, 1, 2};
  const int32_t nser[] = {1, 2, -2, 3, 0, -1, 40, 101};
  const int32_t nd1 = 1 + (control % 37), nd2 = 1 + (control >> 5);
  int32_t nsamp = 1 + (control % 41), nhead = (control >> 3) & 7, ncol = 0, nrow = 0;
  float samp = 0;
  std::vector<float> arr(static_cast<std::size_t>(nd1) * nd2);
  char name[300];
  std::snprintf(name, sizeof name, "%-299s", asc.c_str());
  const int32_t iop = (control & 64) ? 0 : 1;
  if (iop == 0) {
    // The caller's own unit, left open by the reader.
    fio::OpenSpec spec;
    spec.status = fio::Status::Old;
    require(fio::open(45, asc, spec) == 0);
  }
  RASCIIN(iread[(control >> 1) & 3], iop, 45, FStr(name, 299), nd1, nd2, nser[(control >> 2) & 7],
          nsamp, nhead, arr.data(), ncol, nrow, samp, 1, 2, 6, 6, ierr);
  require(fio::is_connected(45) == (iop == 0));
  require(ierr == -1 || ierr == 0 || ierr == 1);
  if (iread[(control >> 1) & 3] > 0 && ierr >= 0) require(nsamp >= 0 && nsamp <= nd1);
  return 0;
}

}  // namespace vork::fuzz
#endif

#ifdef VORK_FUZZ_SYSFIL
// The system description entry, compiled where the sysfil target is linked.
#include "frame/namespaces.h"
#include "frame/time_series_file.h"
#include "frame/system_records.h"
#include "qob/workspace.h"
#include "sysfil/system_reader.h"

namespace vork::fuzz {

int sysfil(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  // The reader opens the file under its default name in the working directory: each input is
  // read in a scratch directory of this process.
  namespace fs = std::filesystem;
  struct Directory {
    fs::path dir = scratch_path("sysfil");
    fs::path previous = fs::current_path();
    Directory() {
      fs::create_directories(dir);
      fs::current_path(dir);
    }
    ~Directory() {
      fs::current_path(previous);
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } directory;
  const fs::path& dir = directory.dir;
  const std::string file = (dir / "sys-FUZZ.dat").string();
  const std::string print = (dir / "print.lis").string();
  Scratch scratch{{file, print}};
  write_bytes(file, data + 1, size - 1);
  {
    FreshRuntime fresh;
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    require(fio::open(4, print, spec) == 0);
    // Work spaces from one that holds no data base to one that holds a large system.
    const int32_t sizes[4] = {3000, 8000, 20000, 100000};
    const int32_t words = sizes[(control >> 3) & 3];
    WorkspaceBlock block(words);
    std::vector<int32_t> ipdms(1000, 0);
    int32_t* w = block.data();
    const int32_t date[6] = {2013, 5, 16, 11, 51, 0};
    char short_name[23];
    int32_t module = 0, ierr = 0;
    REASYS(w, reinterpret_cast<float*>(w), reinterpret_cast<double*>(w), words, 1000,
           ipdms.data(), date, "FUZZ", "", 2, module, FStr(short_name, 23), control % 5, 0, 1, 6,
           0, nullptr, nullptr, 4, ierr);
    require(ierr <= 0 && module == 2);
    if (ierr == 0) {
      // A system read holds a body and its records.
      const KeyData<const int32_t> key(w + (ipdms[kKeyArray - 1] - 1));
      require(key.bodies() >= 1);
      require(DMS_INQUIRE(w, kIkbdy, 1) == key[kNikbdy] * key.bodies());
      require(DMS_INQUIRE(w, kDpOnArray, 1) == key.bodies());
    }
    NS_FREE_ALL();
  }
  return 0;
}

}  // namespace vork::fuzz
#endif
