// Current conditions: a vertical profile of current speed and direction at a number of levels
// (z [L], at or below the still water level, positive upwards), or the name of a current input
// file that the current model reads once the system has been read.
//
// The profile block holds the levels from the deepest up, then the velocity components along
// x and y [L/T] and the directions [rad] of each level, as the current model takes them.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "dialogue/card_reader.h"
#include "dialogue/tirs.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kCurrentNames = 13;
constexpr int32_t kEof = 900;
constexpr int32_t kNameLineColumns = 160;

// The next line of the file that is not a comment (its first non-blank character an apostrophe),
// read as a whole record past the card reader, with the blanks of its first `columns` characters
// squeezed out (leading blanks removed, runs of blanks made one). An I/O status: 0, -1 at the end
// of the file, positive on a read error.
int32_t read_name_line(FStr line, int32_t columns) {
  int32_t unit = 0;
  FREAD_GET_STATE(kFreadInputUnitWord, unit);
  for (;;) {
    const int32_t io = fio::read_record(unit, line);
    if (io != fio::kOk) return io;
    int32_t n = columns, used = 0;
    SQUEEZE_BLANKS(line, n, used);
    if (line[0] != '\'') return fio::kOk;
  }
}

struct Current {
  const ConditionReader& r;
  int32_t n;
  CurrentRecord<int32_t> record;
  float* rcurpa;
  int32_t& words;
  int32_t nikcur;
  int32_t nchfil;

  int32_t& ierr() const { return r.ierr; }
  bool second() const { return r.pass == 2; }
  void message(std::string_view text) const {
    WRITE_BLANK_LINES(1, r.lpu);
    fio::write_record(r.lpu, text);
  }

  // The name line of a condition from a file; false when the condition ends.
  bool file_name() {
    char line[kNameLineColumns];
    // The name is stored in the record's words from word 8: at most that many characters.
    const int32_t kept = std::clamp(
        std::min(nchfil, 4 * (nikcur - (kCurrentFileName - 1))), 0, kNameLineColumns);
    const int32_t io = read_name_line(FStr(line, kNameLineColumns), kept);
    if (io == fio::kEof) return r.fatal(kEof);
    const FCStr name(line, static_cast<std::size_t>(kept));
    if (io != fio::kOk || name.trimmed_len() == 0) {
      --ierr();
      WRITE_BLANK_LINES(2, r.lpu);
      fio::write_record(r.lpu, "     *** ERROR ***");
      fio::write_record(r.lpu, "     NO external file name for current spesified");
      WRITE_BLANK_LINES(1, r.lpu);
      FREAD_SKIP_CARDS(0);
      return false;
    }
    if (!second()) return true;
    WRITE_BLANK_LINES(2, r.lpu);
    fio::write_record(r.lpu, "     Current read from external file:");
    WRITE_BLANK_LINES(2, r.lpu);
    WRITE_TEXT_LINE(name, r.lpu);
    PACK_TEXT_WORDS(name, record.at(kCurrentFileName), kept);
    return true;
  }

  // The number of levels of a profile; false when the condition ends.
  bool level_count(int32_t& ncur) {
    if (!r.next_card(kEof)) return false;
    ncur = 0;
    FREAD_INT1(ncur);
    if (r.failed_decode(kEof)) return false;
    const int32_t bad = ncur < 1 ? 1 : 0;
    ierr() -= bad;
    if (bad != 0 || r.echo()) {
      WRITE_BLANK_LINES(1, r.lpu);
      ECHO_INT_PARAM("NUMBER OF CURRENT LEVELS", "NCUR", ncur, bad, "", r.lpu);
    }
    if (bad == 0) return true;
    r.skip();
    return false;
  }

  // The level cards into the block at p (second scan); false when the condition ends.
  bool profile(float* block, int32_t ncur) {
    if (r.print_level >= 2) {
      WRITE_BLANK_LINES(2, r.lpu);
      WRITE_TEXT_LINE("CURVEL       CURDIR       CURLEV", r.lpu);
      write_label_line("(L/T)        (DEG)        (L)", r.lpu);
      WRITE_BLANK_LINES(1, r.lpu);
    }
    const int64_t nl = ncur;
    for (int64_t k = 0; k < nl; ++k) {
      if (!r.next_card(kEof)) return false;
      float speed = 0.0f, dir = 0.0f, level = 0.0f;
      FREAD_REAL3(speed, dir, level);
      if (r.failed_data_decode(kEof)) return false;
      if (r.print_level >= 2) {
        const float v[3] = {speed, dir, level};
        write_reals(r.lpu, v, 3, 5, 10, 4, 3);
      }
      const float rad = DEG_TO_RAD(dir);
      block[k] = level;
      block[nl + k] = speed * std::cos(rad);
      block[2 * nl + k] = speed * std::sin(rad);
      block[3 * nl + k] = rad;
      if (level > 0.0f) {
        --ierr();
        message(" *** ERROR, CURRENT LEVEL CAN NOT BE POSITIVE");
      }
      if (speed < 0.0f) {
        --ierr();
        message(" *** ERROR, CURRENT SPEED SHOULD NOT BE NEGATIVE");
      }
    }
    if (nl < 2) return true;
    // The levels run one way, increasing or decreasing; equal neighbours are accepted.
    const bool increasing = block[0] < block[1];
    for (int64_t k = 2; k < nl; ++k) {
      if (increasing ? block[k] >= block[k - 1] : block[k] <= block[k - 1]) continue;
      --ierr();
      message(" *** ERROR, depths must be inreasing or decreasing");
    }
    if (!increasing) {
      for (int64_t c = 0; c < 4; ++c) std::reverse(block + c * nl, block + (c + 1) * nl);
    }
    return true;
  }

  void read() {
    if (second()) {
      r.banner("== CURRENT SPECIFICATION ==", 27);
      // Words the condition does not use are left 0, whatever the storage held before.
      std::fill_n(record.data(), std::max(nikcur, 0), 0);
    }
    FText<8> name;
    if (!r.read_identifier(name.s(), kEof)) return;
    int32_t from_file = 0;
    FREAD_INT1(from_file);
    if (r.failed_decode(kEof)) return;
    if (!r.register_identifier(name.cs(), n, kCurrentNames,
                               " *** ERROR ***  MULTIPLE USE OF CURRENT IDENTIFIER : ",
                               "CURRENT IDENTIFIER  . . . . . . . . - CHCURR = "))
      return;
    int32_t levels = 1;
    if (from_file == 1 ? !file_name() : !level_count(levels)) return;
    const int32_t p = words;
    if (!second()) {
      // A condition from a file counts the words of one level, which it does not take.
      add_words(words, 4 * int64_t{levels});
      FREAD_SKIP_CARDS(0);
      return;
    }
    record[kCurrentLevels] = levels;
    record[kCurrentBlockStart] = p + 1;
    record[kCurrentFromFile] = from_file;
    if (from_file != 1) {
      add_words(words, 4 * int64_t{levels});
      if (!profile(rcurpa + p, levels)) return;
    }
    r.finish();
  }
};

}  // namespace

void RECURR(int32_t n, int32_t* icurpa, float* rcurpa, int32_t& words, int32_t nikcur,
            int32_t nchfil, int32_t pass, int32_t print_level, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr) {
  const ConditionReader r{"RECURR", pass, print_level, ibatch, term_out, lpu, ierr};
  int32_t* first = pass == 2 ? icurpa + static_cast<int64_t>(n - 1) * nikcur : icurpa;
  Current current{r, n, CurrentRecord<int32_t>(first), rcurpa, words, nikcur, nchfil};
  current.read();
}

}  // namespace vork
