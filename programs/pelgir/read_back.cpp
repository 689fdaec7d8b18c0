#include "programs/pelgir/read_back.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string_view>
#include <string>

#include "dialogue/card_reader.h"
#include "dialogue/tirs.h"
#include "frame/allocation.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/file_admin.h"
#include "frame/identifier_search.h"
#include "frame/module_codes.h"
#include "frame/namespaces.h"
#include "frame/print_file.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "platform/fio/format.h"
#include "programs/pelgir/system_writer.h"
#include "qob/database.h"
#include "sysfil/body_readers.h"
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/system_arrays.h"
#include "sysfil/system_reader.h"

namespace vork::pelgir {

int32_t ReadBackSystem::elements(int32_t n) const {
  return DMS_INQUIRE(words.data(), n, 3) > 0 ? DMS_INQUIRE(words.data(), n, 1) : 0;
}

const int32_t* ReadBackSystem::text(int32_t slot) const {
  return ints(vork::kTextArray) + key()[vork::kNtxsys - 1] + slot / 4;
}

namespace {

constexpr int32_t kListedBodies = 20;     // bodies listed by their identifier
constexpr int32_t kScratchEntries = 1000;  // arrays 101 to 103 while the first scan counts
constexpr int32_t kBodyStatusWords = 70;
constexpr int32_t kNamespaceCount = 29;
constexpr int32_t kBodyNamespace = 19;     // body identifiers, 30-word texts, 1 integer each

bool fail(const Session& s, FCStr routine, int32_t label, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(routine, label, s.lpu(), ierr);
  return false;
}

bool comment_card(std::string_view l) {
  const std::size_t p = l.find_first_not_of(' ');
  return p == std::string::npos || l[p] == '\'';
}

// The first item of a card, cut to 8 characters; empty when the card has none.
std::string first_item(std::string_view l) {
  const std::size_t b = l.find_first_not_of(" ,");
  if (b == std::string::npos) return {};
  const std::size_t e = l.find_first_of(" ,", b);
  const std::size_t n = (e == std::string::npos ? l.size() : e) - b;
  return std::string(l.substr(b, std::min<std::size_t>(n, 8)));
}

// The identifiers of the bodies on the file, in file order, up to the END group, taken line by
// line as the file is read once (a body group's identifier is its next non-comment line), and
// the file's size in bytes, which sizes the temporary system.
struct BodyListing {
  std::vector<std::string> ids;
  int64_t bytes = 0;
  bool want_identifier = false;
  bool ended = false;

  void take(std::string_view l) {
    bytes += static_cast<int64_t>(l.size()) + 1;
    if (ended) return;
    if (want_identifier) {
      if (comment_card(l)) return;
      ids.back() = first_item(l);
      want_identifier = false;
    }
    // A group keyword begins with a letter: number cards, the bulk of a file, are passed over
    // without being split into items.
    const std::size_t p = l.find_first_not_of(" ,");
    if (p == std::string::npos || !std::isalpha(static_cast<unsigned char>(l[p]))) return;
    int32_t code = 0;
    EXTRDG(FCStr(l), kMainGroupKeywordTable, kMainGroupCount, code);
    if (code == 6) ended = true;  // END
    if (code != 2) return;
    ids.emplace_back();
    want_identifier = true;
  }

  // The whole file in blocks of 1 MiB, apart from the unit the scans read: its lines split at
  // the line ends, one trailing CR dropped as a record read drops it. False when it cannot be
  // read.
  bool read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<char> block(std::size_t{1} << 20);
    std::string part;  // a line that runs over the end of a block
    const auto line = [&](std::string_view l) {
      if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
      take(l);
    };
    while (in) {
      in.read(block.data(), static_cast<std::streamsize>(block.size()));
      const std::string_view chunk(block.data(), static_cast<std::size_t>(in.gcount()));
      std::size_t b = 0;
      for (std::size_t e; (e = chunk.find('\n', b)) != std::string_view::npos; b = e + 1) {
        if (part.empty()) {
          line(chunk.substr(b, e - b));
          continue;
        }
        part.append(chunk.substr(b, e - b));
        line(part);
        part.clear();
      }
      part.append(chunk.substr(b));
    }
    if (in.bad()) return false;
    if (!part.empty()) line(part);
    return true;
  }
};

// The listing of the bodies on the file, on the terminal and the print file.
void list_bodies(const Session& s, const std::vector<std::string>& ids, int32_t& ierr) {
  bool heading = false;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const int32_t n = static_cast<int32_t>(k + 1);
    if (n % 5 == 0) NEW_PAGE_CHECK(5);
    if (ids[k].empty()) {
      --ierr;  // an identifier that cannot be decoded: counted, not listed
      continue;
    }
    if (!heading) {
      heading = true;
      s.both_blank(1);
      s.both("     The following bodies are defined on file");
      s.both("     " + std::string(40, '-'));
    }
    if (n > kListedBodies) {
      NEW_PAGE_CHECK(3);
      s.both("The bodies with larger body numbers than 20");
      s.both("are given the name XXXX in PELGIR");
    }
    fio::Rec r;
    std::string id = n > kListedBodies ? std::string("XXXX") : ids[k];
    id.resize(8, ' ');
    r.A("Body no. ").I(n, 3).A(" identifier : ").A(id);
    s.both(r.str());
  }
}

// The reading of the chosen body: the temporary system and the two scans of the file.
struct BodyReading {
  Session& s;
  ReadBackSystem& t;
  int32_t chosen;
  int32_t& ierr;
  int32_t unit = GET_INSTALL_PARAM(kSystemFileParam);
  BodyReadCounters counters{};
  int32_t warnings = 0;

  bool fail_at(int32_t label) const { return fail(s, "RESYST", label, ierr); }

  // The data base with the key data (preset as every reading starts), the scratch arrays of the
  // body reader and one harmless place for every array the first scan does not store into.
  bool open_store(int32_t nwords) {
    if (!t.words.resize(nwords)) return fail_at(900);
    int32_t status = 0;
    DMSOPN(t.iwa(), nwords, 1000, 1, s.lpu(), status);
    if (status != 0) return fail_at(900);
    int32_t key = 0, names = 0, p8 = 0, scratch[3] = {};
    DEFAL1(t.iwa(), vork::kKeyArray, kKeyWords, 1, key, 900, status);
    if (status != 0) return fail_at(900);
    t.ipdms[vork::kKeyArray - 1] = key;
    const int32_t* run_key = s.ikey();
    preset_reader_key_data(t.key(), run_key + vork::kKeplanDate - 1);
    // The run's sizes the reader does not preset come from the current key data; the reader's
    // own presets stand (its coupling-point records are 27 words, not the run's 17).
    for (const int32_t w : {vork::kNtxsys, vork::kNtxbdy, vork::kNtxarr, vork::kNfixbd, vork::kNirbdy,
                            vork::kNikfde, vork::kNikcpt, vork::kLiftingSurfaceWords,
                            vork::kLiftingSurfaceNameLength})
      if (t.key()[w - 1] == 0) t.key()[w - 1] = run_key[w - 1];
    DEFAL1(t.iwa(), vork::kFileNameArray, 840 / 4, 1, names, 300, status);
    if (status != 0) return fail_at(300);
    for (int k = 0; k < 3; ++k) {
      DEFAL1(t.iwa(), vork::kLineCharacteristicsScratch + k, kScratchEntries, 1, scratch[k], 300,
             status);
      if (status != 0) return fail_at(300);
    }
    DMS_POINTER(t.iwa(), vork::kPointerArray, p8, 300, status);
    if (status != 0) return fail_at(300);
    std::fill(t.ipdms.begin() + 10, t.ipdms.begin() + 100, t.iwa()[p8 - 1]);
    t.ipdms[vork::kKeyArray - 1] = key;
    t.ipdms[vork::kFileNameArray - 1] = names;
    for (int k = 0; k < 3; ++k) t.ipdms[vork::kLineCharacteristicsScratch - 1 + k] = scratch[k];
    return true;
  }

  bool second_scan_store() {
    int32_t status = 0;
    const int32_t used = std::max(counters.scratch.next - 1, 1);
    for (int32_t a : {vork::kLineRealSizeScratch, vork::kLineIntSizeScratch,
                      vork::kLineCharacteristicsScratch}) {
      DMS_SHRINK(t.iwa(), a, used, 350, status);
      if (status != 0) return fail_at(350);
    }
    int32_t p[3] = {}, none = 0;
    DMS_POINTERS(t.iwa(), vork::kLineCharacteristicsScratch, p[0], vork::kLineIntSizeScratch,
                 p[1], vork::kLineRealSizeScratch, p[2], 0, none, 0, none, 350, status);
    if (status != 0) return fail_at(350);
    for (int k = 0; k < 3; ++k) t.ipdms[vork::kLineCharacteristicsScratch - 1 + k] = p[k];
    NS_FREE_ALL();
    NS_INIT(kNamespaceCount, status);
    if (status == 0) NS_CREATE(kBodyNamespace, 1, 30, 1, status);
    if (status != 0) return fail_at(360);
    complete_reader_key_data(t.key(), counters, 1, 0, 0);
    DMSBDY(t, s.lpu(), ierr);
    if (ierr != 0) return fail_at(910);
    INIT_BODY_POINTERS(t.ints(vork::kIkbdy), t.key()[vork::kNikbdy - 1], 1);
    return true;
  }

  // One scan: the system group read (the unit names), the chosen body read, the others passed.
  bool scan(int32_t pass) {
    const int32_t scratch_capacity = std::max(counters.scratch.next - 1, 1);
    counters = BodyReadCounters{};
    if (pass == 2) counters.scratch.capacity = scratch_capacity;
    reset_body_reader_memory();
    fio::rewind(unit);
    FREAD_SET_EOF_LIMIT(10);
    FREAD_NEXT_CARD();
    int32_t body = 0;
    for (;;) {
      sysfil::restart_card();
      char ident[12];
      int32_t code = 0, status = 0;
      READID(sysfil::kTopLevelTable.entries, FStr(ident, 12), sysfil::kTopLevelTable.n, code,
             s.lpu(), status);
      if (FREAD_AT_EOF() || code == sysfil::kEndGroup) return fail_at(930);
      if (status != 0 || code == 0) {
        FREAD_NEXT_CARD();
        continue;
      }
      if (code == sysfil::kSystemGroup) {
        ierr = 0;
        RESYDE(t.key(), t.reals(vork::kConstantArray), t.ints(vork::kTextArray), pass, 0, s.lpu(),
               ierr);
        if (ierr != 0) return fail_at(920);
        continue;
      }
      if (code == sysfil::kBodyGroup && ++body == chosen) {
        ierr = 0;
        const float rhow = pass == 2 ? t.reals(vork::kConstantArray)[1] : 1.025f;
        REBODY(1, t.iwa(), t.ipdms.data(), pass == 1 ? 1 : t.key()[vork::kNikbdy - 1],
               kBodyStatusWords, rhow, counters, pass, warnings, kPelgir, 0, 0, 1, s.term(),
               s.lpu(), ierr);
        if (ierr != 0) return fail_at(930);
        if (pass == 1) t.key()[vork::kNbdy - 1] = 1;
        return true;
      }
      FREAD_NEXT_CARD();
      sysfil::pass_over_to_identifier(sysfil::kInTopLevel);
    }
  }

  bool read() {
    FREAD_INIT();
    FREAD_SET_STATE(kFreadInputUnitWord, unit);
    FREAD_SET_STATE(kFreadMessageUnitWord, s.lpu());
    if (!scan(1)) return false;
    if (!second_scan_store()) return false;
    return scan(2);
  }
};

void closed_box(const Session& s) {
  const std::string border = "+" + std::string(71, '-') + "+";
  NEW_PAGE_CHECK(5);
  s.both_blank(2);
  s.both(border);
  s.both("!   SYSTEM DESCRIPTION FILE IS CLOSED                                   !");
  s.both(border);
}

}  // namespace

void DMSBDY(ReadBackSystem& t, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  DMSSYS(t.iwa(), t.key(), t.ipdms.data(), lpu, ierr);
  if (ierr != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("DMSBDY", 1100, lpu, ierr);
  }
}

void RESYST(Session& s, int32_t& ierr) {
  const TestPrintScope trace("RESYST", s.level("RESYST"), s.lpu());
  ierr = 0;
  const int32_t lpu = s.lpu();
  FText<40> name;
  FILADM(kPelgir, kFileOpen, kOfferDefaultName, kSystemDescriptionFile, s.run->sysid.cs(),
         s.run->iniid.cs(), name.s(), s.ifile(), s.iresu(), s.run->ibatch, s.term(), lpu, ierr);
  const int32_t unit = GET_INSTALL_PARAM(kSystemFileParam);
  if (ierr < 0 || !fio::is_connected(unit)) return (void)fail(s, "RESYST", 100, ierr);
  const std::string file_name(name.trimmed());
  const auto close_file = [&] { fio::close(unit); };
  // The file as it is before the body is read from it: an update of it later in the run holds
  // it against these bytes (read apart from the unit that holds the file open).
  const std::string as_read_name = fio::name_of(unit);
  std::string as_read = file_bytes(as_read_name);
  BodyListing listing;
  if (!listing.read(fio::name_of(unit))) {
    close_file();
    return (void)fail(s, "RESYST", 110, ierr);
  }
  const std::vector<std::string>& ids = listing.ids;
  if (ids.empty()) {
    s.both(" *** ERROR ***  No body is defined on " + file_name);
    close_file();
    return (void)fail(s, "RESYST", 200, ierr);
  }
  list_bodies(s, ids, ierr);
  // The body to read.
  const int32_t nbody = static_cast<int32_t>(ids.size());
  int32_t chosen = 1;
  if (!ask_int(s, "Specify body number to be read", 1, nbody, chosen, ierr)) {
    close_file();
    return (void)fail(s, "RESYST", 300, ierr);
  }
  ierr = 0;
  chosen = std::clamp(chosen, 1, nbody);
  NEW_PAGE_CHECK(4);
  fio::blank(lpu);
  fio::blank(lpu);
  std::string line = "Body no.     will be read";
  fio::Rec number;
  number.I(chosen, 3);
  line.replace(9, 3, number.str());
  fio::put(lpu, line);
  fio::put(lpu, std::string(28, '-'));
  NEW_PAGE_CHECK(2);
  fio::put(lpu, "***** Start reading selected body from file ***********");

  // The temporary system: room for the file's values several times over.
  const int64_t bytes = listing.bytes;
  const int32_t nwords = static_cast<int32_t>(std::min<int64_t>(200000 + 2 * bytes, 1 << 30));
  ReadBackSystem t;
  BodyReading reading{s, t, chosen, ierr};
  const bool read = reading.open_store(nwords) && reading.read();
  NS_FREE_ALL();
  if (!read) {
    close_file();
    return (void)fail(s, "RESYST", 930, ierr);
  }
  NEW_PAGE_CHECK(2);
  fio::put(lpu, "***** End reading selected body from file   ***********");
  s.chbdy = FText<8>{chosen > kListedBodies ? FCStr("XXXX") : FCStr(ids[chosen - 1])};
  PUTBDY(s, t, ierr);
  close_file();
  closed_box(s);
  if (ierr != 0) return (void)fail(s, "RESYST", 1999, ierr);
  s.read_from_file = same_file_key(as_read_name);
  s.read_from_bytes = std::move(as_read);
}

}  // namespace vork::pelgir
