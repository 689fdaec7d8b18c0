/*
 * Keeps an environment group as a list of card images in a work file and offers a menu to read,
 * edit, list and merge it. Each step loads the whole work file, changes the cards in memory and
 * stores them whole, so the file itself is the state shared between steps. Only the flag for a
 * started header lives beside it, and it must be set before a condition or text editor runs.
 * Keyword codes decide where a group begins and ends, both when it is read in and when it is
 * merged. Errors travel as a negative ierr.
 */
#include "programs/pelgir/environment_editor.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "dialogue/tirs.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/print_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "programs/pelgir/environment_cards.h"
#include "programs/pelgir/system_writer.h"

namespace vork::pelgir {

namespace env {

std::size_t next_card(const CardImages& cards, std::size_t i) {
  while (i < cards.size() && comment(cards[i])) ++i;
  return i;
}

// Only the first 80 characters of the card count. The squeeze works in place, so the first resize
// drops what is left behind the new length and the second pads short names to 8. "   HS  10 YEAR"
// becomes "HS 10 YEAR" and then "HS 10 YE"; a blank card gives 8 blanks.
std::string identifier(const std::string& card) {
  std::string t = card.substr(0, std::min<std::size_t>(card.size(), 80));
  FStr text(t);
  int32_t n = text.len(), nout = 0;
  SQUEEZE_BLANKS(text, n, nout);
  t.resize(static_cast<std::size_t>(std::min(nout, 8)));
  t.resize(8, ' ');
  return t;
}

std::vector<std::string> items(const std::string& card, int32_t max) {
  constexpr int32_t kItemLength = 15;
  std::vector<std::string> store(static_cast<std::size_t>(max), std::string(kItemLength, ' '));
  std::vector<FStr> views;
  // The views point into the strings of store, so store must not be resized before the split has
  // filled them.
  for (std::string& s : store) views.emplace_back(s);
  std::string t = card;
  // An empty card is split as one blank, so the splitter is not handed a text of length 0.
  if (t.empty()) t = " ";
  int32_t n = static_cast<int32_t>(t.size()), nitems = 0;
  SPLIT_ITEMS(FCStr(t), n, views.data(), nitems, max);
  store.resize(static_cast<std::size_t>(nitems));
  // Trailing blanks go because real_item compares the whole item with "/" and passes its size on
  // as the text length.
  for (std::string& s : store) s.erase(s.find_last_not_of(' ') + 1);
  return store;
}

// v is written only on kRead. Callers may therefore put a default in v first and ignore the
// status, as the listing does.
ItemStatus real_item(const std::string& item, float& v) {
  if (item == "/") return kSlash;
  float r = 0.0f;
  int32_t i = 0, status = 0;
  READ_NUMBER_TEXT(r, i, FCStr(item), static_cast<int32_t>(item.size()), status);
  if (item.empty() || status != tirs::kNumberRead) return kBad;
  v = r;
  return kRead;
}

ItemStatus int_item(const std::string& item, int32_t& v) {
  float r = 0.0f;
  const ItemStatus st = real_item(item, r);
  if (st != kRead) return st;
  // "12.0" passes as 12 and "12.5" is kBad. The bounds of 2.1e9 lie just inside the int32 limit of
  // 2147483647, so the cast below cannot overflow.
  if (r != static_cast<float>(static_cast<int64_t>(r)) || r < -2.1e9f || r > 2.1e9f) return kBad;
  v = static_cast<int32_t>(r);
  return kRead;
}

void say(const Session& s, const std::string& line) {
  fio::put(s.lpu(), line);
  // When terminal and print file are the same unit, the line is written once only.
  if (s.term() != s.lpu()) fio::put(s.term(), line);
}

}  // namespace env

namespace {

using env::comment;

// Both rulers start with an apostrophe, so they count as comment cards and are passed over when
// the description lines are looked for.
const std::string kStars = "'" + std::string(50, '*');
const std::string kEquals = "'" + std::string(50, '=');

// Sets ierr before the trace is written, since the trace takes it as an argument. The constant
// false lets bool routines return the call directly; void routines cast it away.
bool failed(const Session& s, FCStr routine, int32_t label, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(routine, label, s.lpu(), ierr);
  return false;
}

bool has_environment_group(const CardImages& cards) {
  return std::any_of(cards.begin(), cards.end(), [](const std::string& c) {
    return environment_code(c) == kEnvironmentGroup;
  });
}

// The default name: "sys", "-" and the squeezed system identifier when there is one, ".dat".
std::string default_system_file(const Session& s) {
  std::string id = env::identifier(s.run->sysid.cs().str());
  id.erase(id.find_last_not_of(' ') + 1);
  return id.empty() ? "sys.dat" : "sys-" + id + ".dat";
}

// The header block in front of whatever the work file holds, once.
bool start_header(Session& s, EnvironmentWork& w, int32_t& ierr) {
  if (w.header_started) return true;
  CardImages cards;
  if (!w.load(cards)) return failed(s, "INPENV", 600, ierr);
  // The header goes in front of cards already there, so conditions in a work file without an
  // identifier card end up inside the group. The flag is set only after the store succeeded, so a
  // failed write does not mark the header as present.
  CardImages h = environment_header();
  h.insert(h.end(), cards.begin(), cards.end());
  if (!w.store(h, s.lpu())) return failed(s, "INPENV", 600, ierr);
  w.header_started = true;
  return true;
}

void banner(const Session& s, const std::string& text, std::size_t width) {
  // Five lines are asked for: two blank ones, two rulers and the text. The width must equal the
  // length of the text, 70 and 62 for the two callers.
  NEW_PAGE_CHECK(5);
  fio::blank(s.lpu(), 2);
  fio::put(s.lpu(), "     " + std::string(width, '*'));
  fio::put(s.lpu(), "     " + text);
  fio::put(s.lpu(), "     " + std::string(width, '*'));
}

}  // namespace

int32_t environment_code(std::string_view card) {
  // Comments are sorted out before the table search, so a keyword behind an apostrophe neither
  // starts nor ends a group.
  if (comment(card)) return 0;
  int32_t code = 0;
  EXTRDG(FCStr(card), kEnvironmentKeywordTable, kEnvironmentKeywordCount, code);
  return code;
}

bool ends_environment_group(std::string_view card) {
  if (comment(card)) return false;
  // Codes 9 to 11 end the group at once. Other cards are also tried against the main group table,
  // where code 5 is the one that does not end it. A card found in neither table, such as a line of
  // numbers, stays in the group.
  if (environment_code(card) >= kFirstEndingKeyword) return true;
  int32_t code = 0;
  EXTRDG(FCStr(card), kMainGroupKeywordTable, kMainGroupCount, code);
  constexpr int32_t kMainEnvironment = 5;
  return code > 0 && code != kMainEnvironment;
}

CardImages environment_header() {
  // The first four letters of the three words give ENVI, DATA and SPEC, the first entry of the
  // keyword table. The three blank cards hold the places of the description lines.
  return {" ENVIRONMENT DATA SPECIFICATION", kStars, " ", " ", " ", kEquals};
}

bool EnvironmentWork::load(CardImages& cards) const {
  cards.clear();
  std::error_code ec;
  if (!std::filesystem::exists(name, ec)) return true;
  SystemFile f;
  if (!read_system_file(name, f)) return false;
  cards = std::move(f.lines);
  return true;
}

bool EnvironmentWork::store(const CardImages& cards, int32_t lpu) const {
  SystemFile f;
  f.name = name;
  return replace_system_file(f, CardImages(cards), lpu, "ENVIRONMENT WORK FILE");
}

bool read_environment_group(const std::string& name, EnvironmentWork& w, bool& found,
                            int32_t lpu) {
  found = false;
  SystemFile f;
  if (!read_system_file(name, f)) return false;
  CardImages group;
  std::size_t i = 0;
  while (i < f.lines.size() && environment_code(f.lines[i]) != kEnvironmentGroup) ++i;
  // A file without a group is no error: found stays false and the work file is not touched.
  if (i == f.lines.size()) return true;
  group.push_back(f.lines[i++]);
  for (; i < f.lines.size() && !ends_environment_group(f.lines[i]); ++i)
    group.push_back(f.lines[i]);
  if (!w.store(group, lpu)) return false;
  found = true;
  // The stored group begins with its identifier card, so start_header must not put a second one in
  // front.
  w.header_started = true;
  return true;
}

// The output is a list of views into the file text, the work file's cards and, for a new file, the
// heading. All three must stay alive and unchanged until write_system_file has run.
void merge_environment_group(Session& s, const std::string& name, const EnvironmentWork& w,
                             int32_t& ierr) {
  const TestPrintScope trace("MERGE ENV", s.level("INPENV"), s.lpu());
  CardImages env_cards;
  if (!w.load(env_cards)) return (void)failed(s, "INPENV", 900, ierr);
  // The file is held as one text with its lines as views: a long file is read, merged and
  // written without a string per line.
  SystemText text;
  std::error_code ec;
  const bool present = std::filesystem::exists(name, ec);
  if (present && !read_system_text(name, text)) {
    env::say(s, " *** ERROR *** The system description file " + name + " cannot be read");
    return (void)failed(s, "INPENV", 900, ierr);
  }
  const std::vector<std::string_view>& lines = text.lines;
  std::vector<std::string_view> out;
  out.reserve(lines.size() + env_cards.size());
  bool copied = false;
  // Copies the work file's cards once, at the first environment group or END card, whichever comes
  // first. Any further environment group in the file is dropped without a second copy.
  const auto copy_env = [&] {
    if (!copied) out.insert(out.end(), env_cards.begin(), env_cards.end());
    copied = true;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view card = lines[i];
    const int32_t code = environment_code(card);
    if (code == kEnvironmentGroup) {
      // The old group gives way to the work file's; the card that ends it is kept.
      copy_env();
      while (i + 1 < lines.size() && !ends_environment_group(lines[i + 1])) ++i;
      // i now stands on the last card of the old group, so the loop's increment moves to the card
      // that ended it, and that card is handled as usual.
      continue;
    }
    if (code == kEndOfSystem) copy_env();
    out.push_back(card);
  }
  std::vector<std::string> heading;
  // A missing file and an existing empty one both come here, as neither has lines.
  if (lines.empty()) {
    // A new file: the heading of a new system description, the group before END.
    const UnitNames& u = unit_names();
    announce_default_depth(s);
    heading = new_file_heading(u.length.cs(), u.time.cs(), u.mass.cs(), s.rconst()[kDepth - 1]);
    out.assign(heading.begin(), heading.end());
    const auto end = std::find(out.begin(), out.end(), "END");
    out.insert(end, env_cards.begin(), env_cards.end());
    copied = true;
  }
  // Checked before anything is written, so a file with no place for the group stays as it is.
  if (!copied) {
    env::say(s, " *** ERROR *** The system description file " + name +
                    " has neither an environment group nor an END card:");
    env::say(s, "               the environment group is not written");
    return (void)failed(s, "INPENV", 910, ierr);
  }
  SystemFile f;
  f.name = name;
  if (!write_system_file(f, out, s.lpu())) return (void)failed(s, "INPENV", 920, ierr);
}

void ITXENV(Session& s, EnvironmentWork& w, int32_t& ierr) {
  const TestPrintScope trace("ITXENV", s.level("ITXENV"), s.lpu());
  CardImages cards;
  if (!w.load(cards)) return (void)failed(s, "ITXENV", 100, ierr);
  std::size_t i = 0;
  while (i < cards.size() && environment_code(cards[i]) != kEnvironmentGroup) ++i;
  // From here i is the first card after the identifier, or the end of the list when there is no
  // group; the description lines are then appended.
  if (i < cards.size()) ++i;
  // The next three non-comment cards are the description lines.
  std::vector<std::size_t> at;
  for (std::size_t j = i; j < cards.size() && at.size() < 3; ++j)
    if (!comment(cards[j])) at.push_back(j);
  // One field of 180 characters holds the three lines, line k starting at 60 * k, that is at 0, 60
  // and 120.
  std::string text(180, ' ');
  for (std::size_t k = 0; k < at.size(); ++k)
    text.replace(60 * k, 60, FText<60>{FCStr(cards[at[k]])}.cs().str());
  ierr = 0;
  std::string question = "Environment description text";
  ASK_TEXT(s.ifile(), s.iresu(), s.pair, FStr(question), 3, 60, FStr(text), ierr);
  if (ierr < 0) return (void)failed(s, "ITXENV", 200, ierr);
  ierr = 0;
  CardImages lines;
  for (int k = 0; k < 3; ++k) {
    std::string l = text.substr(60 * k, 60);
    l.erase(l.find_last_not_of(' ') + 1);
    // An empty answer is stored as a blank card, so three description cards remain for the next
    // reading.
    lines.push_back(l.empty() ? " " : l);
  }
  // The three lines take the place of those read; missing ones follow the last taken.
  CardImages out(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(i));
  std::size_t next = i;
  // Comments between the description lines are kept in place. With the header block, i is 1 and at
  // is 2, 3, 4: the star ruler (1) is copied, the three new lines replace 2 to 4, next ends at 5,
  // and the closing ruler and all after it follow.
  for (std::size_t k = 0; k < 3; ++k) {
    if (k < at.size()) {
      for (; next < at[k]; ++next) out.push_back(cards[next]);
      next = at[k] + 1;
    }
    out.push_back(lines[k]);
  }
  out.insert(out.end(), cards.begin() + static_cast<std::ptrdiff_t>(next), cards.end());
  if (!w.store(out, s.lpu())) return (void)failed(s, "ITXENV", 300, ierr);
}

void INPENV(Session& s, int32_t& ierr) {
  const TestPrintScope trace("INPENV", s.level("INPENV"), s.lpu());
  ierr = 0;
  banner(s, "* E n t e r i n g   e n v i r o n m e n t    m a n i p u l a t i o n *", 70);
  EnvironmentWork w;
  std::string file_name = default_system_file(s);
  {
    // A work file left by an earlier call is taken over as it stands.
    CardImages cards;
    if (!w.load(cards)) return (void)failed(s, "INPENV", 100, ierr);
    // An empty work file is written at once, so a failure to write shows before any data is
    // entered.
    if (cards.empty() && !w.store(cards, s.lpu())) return (void)failed(s, "INPENV", 100, ierr);
    w.header_started = has_environment_group(cards);
  }
  static const char* const kItems[9] = {
      "Read from file", "List summary of all data", "Regular waves", "Irregular waves", "Wind",
      "Current", "Text", "File name for system description", "Write to file"};
  std::vector<FText<60>> store;
  std::vector<FCStr> options;
  for (const char* t : kItems) store.emplace_back(FCStr(std::string_view(t)));
  for (const auto& t : store) options.push_back(t.cs());
  int32_t preset = 1;
  for (;;) {
    int32_t choice = preset;
    // The preset choice 1 holds for the first display of the menu only.
    preset = -1;
    std::string title = "PELGIR - environment data";
    ierr = 0;
    MENU(s.ifile(), s.iresu(), s.pair, FStr(title), 9, options.data(), tirs::kReturnExit, choice,
         ierr);
    if (ierr < 0) return (void)failed(s, "INPENV", 500, ierr);
    ierr = 0;
    if (choice == tirs::kReturnChoice) break;
    // The choices 3 to 7 add to the group and need its identifier card first. start_header has
    // already set ierr when it fails.
    if (choice >= 3 && choice <= 7 && !start_header(s, w, ierr)) return;
    switch (choice) {
      case 1: {
        bool found = false;
        if (!read_environment_group(file_name, w, found, s.lpu())) {
          env::say(s, " *** ERROR *** The system description file " + file_name +
                          " cannot be read");
          return (void)failed(s, "INPENV", 1000, ierr);
        }
        if (!found) env::say(s, "     No environment group on " + file_name);
        break;
      }
      case 2: LSTENV(s, w, 0, ierr); break;
      case 3: INPREW(s, w, ierr); break;
      case 4: INPIRW(s, w, ierr); break;
      case 5: INPWIN(s, w, ierr); break;
      case 6: INPCUR(s, w, ierr); break;
      case 7: ITXENV(s, w, ierr); break;
      case 8: {
        std::string name = file_name;
        name.resize(40, ' ');
        std::string question = "Name of system description file";
        ASK_TEXT(s.ifile(), s.iresu(), s.pair, FStr(question), 1, 40, FStr(name), ierr);
        if (ierr < 0) return (void)failed(s, "INPENV", 800, ierr);
        ierr = 0;
        FStr text(name);
        int32_t n = text.len(), nout = 0;
        SQUEEZE_BLANKS(text, n, nout);
        name.resize(static_cast<std::size_t>(nout));
        // A blank answer keeps the former file name.
        if (!name.empty()) file_name = name;
        break;
      }
      case 9: merge_environment_group(s, file_name, w, ierr); break;
      default: break;
    }
    // The label tells which choice failed, for example 1300 for regular waves and 1900 for the
    // merge.
    if (ierr < 0) return (void)failed(s, "INPENV", 100 * choice + 1000, ierr);
    ierr = 0;
  }
  // Reached only by the return choice. The error returns above leave the work file in place, and
  // the next call takes it over.
  std::remove(w.name.c_str());
  banner(s, "* E x i t    e n v i r o n m e n t   m a n i p u l a t i o n *", 62);
}

}  // namespace vork::pelgir
