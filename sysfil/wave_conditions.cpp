// Irregular wave conditions: the wind-sea spectrum, an optional swell spectrum and their
// directional spreading. The spectra are stored as their parameters (parametric spectra) or as a
// table S(frequency, direction) [L**2 T/rad] over frequencies [rad/T] and directions [rad];
// the wave spectrum and spreading models of the environment evaluate them.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "dialogue/card_reader.h"
#include "frame/spectrum_codes.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/environment_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/sub_group_tables.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kIrregularNames = 11;
constexpr int32_t kEof = 900;

// ---- Spectrum codes and their parameters -------------------------------------------------------

// The spectrum codes, their echo texts and parameters are the rows of kWaveSpectra
// (frame/spectrum_codes.h).
std::string_view spreading_text(int32_t code) {
  return code == kUnidirectional ? "UNIDIRECTIONAL" : code == kCosineSpreading ? "COSINE" : "";
}
bool legal_spreading(int32_t code) { return code == kUnidirectional || code == kCosineSpreading; }

// ---- The sub-groups of a condition ---------------------------------------------------------

enum IrregularSubGroup : int32_t { kWindSeaGroup = 1, kSwellGroup, kDirectionGroup };

// The spreading of one sea (wind sea or swell) as its card gives it.
struct SpreadingCard {
  std::string_view direction_text, exponent_text, count_text;
  std::string_view direction_name, exponent_name, count_name;
};
// One set of echo texts and names per sea, so that spreading_card() serves both the wind sea and
// the swell.
constexpr SpreadingCard kWindSeaCard{"WIND SEA DIRECTION", "COS SPREADING EXPONENT WIND SEA",
                                          "NUMBER OF DIRECTIONS WIND SEA", "WADR1", "EXPO1",
                                          "NDIR1"};
constexpr SpreadingCard kSwellCard{"SWELL DIRECTION", "COS SPREADING EXPONENT SWELL",
                                            "NUMBER OF DIRECTIONS SWELL SEA", "WADR2", "EXPO2",
                                            "NDIR2"};

// Reads one irregular wave condition in either scan. read() drives it; codes() must come first,
// because the sub-groups choose their checks and skips by iwasp1 and iwasp2. The first scan only
// adds up words1 and words2; the second also writes the record and the arrays.
struct IrregularWave {
  const ConditionReader& r;
  int32_t n;
  IrregularWaveRecord<int32_t> record;
  float* wavsp1;
  float* wadrp1;
  float* wavsp2;
  float* wadrp2;
  int32_t& words1;
  int32_t& words2;
  int32_t& warnings;

  // The codes of the condition's card. codes() sets iwasp2 to kNoSwell for a numeric spectrum, so
  // later tests of iwasp2 need no case of their own for it.
  int32_t iwasp1 = 0, iwadr1 = 0, iwasp2 = 0, iwadr2 = 0;
  // 0 until the second scan meets the sub-group, 1 once it has been taken up, -1 where a check
  // marks its data as bad. Any value but 0 makes a second sub-group of the same sort an error; the
  // first scan leaves all three at 0.
  int32_t wind_state = 0, swell_state = 0, direction_state = 0;

  int32_t& ierr() const { return r.ierr; }
  void message(std::string_view text) const {
    WRITE_BLANK_LINES(1, r.lpu);
    fio::write_record(r.lpu, text);
  }

  // The card of spectrum and spreading codes; false when the condition ends.
  bool codes() {
    if (!r.next_card(kEof)) return false;
    FREAD_INT4(iwasp1, iwadr1, iwasp2, iwadr2);
    if (r.failed_decode(kEof)) return false;
    if (r.echo()) WRITE_BLANK_LINES(2, r.lpu);
    const WaveSpectrumKind* wind = wave_spectrum(iwasp1);
    int32_t mark = wind == nullptr ? 1 : 0;
    ierr() -= mark;
    if (mark != 0 || r.echo())
      ECHO_INT_PARAM("WIND SEA SPECTRUM CODE", "IWASP1", iwasp1, mark,
                     wind != nullptr ? wind->text : "", r.lpu);
    if (mark != 0) {
      r.skip();
      return false;
    }
    // A numeric spectrum brings its own directions in the table, so iwadr1 and iwadr2 are neither
    // checked nor stored; their record words keep the 0 that read() set.
    if (iwasp1 == kSpectrumNumeric) {
      if (iwasp2 != kNoSwell) {
        --ierr();
        message(" *** ERROR, SWELL SPECTRUM IS NOT ALLOWED WHEN NUMERIC SPECRUM IS SELECTED");
      }
      // The condition has no swell: a swell sub-group is passed over with its warning.
      iwasp2 = kNoSwell;
    } else {
      // The spreading code's mark stays on for the swell code's line of the same card.
      mark = legal_spreading(iwadr1) ? 0 : 1;
      ierr() -= mark;
      if (mark != 0 || r.echo())
        ECHO_INT_PARAM("WIND SEA SPREADING CODE", "IWADR1", iwadr1, mark,
                       spreading_text(iwadr1), r.lpu);
      const bool swell_bad = iwasp2 != kNoSwell && !parametric_spectrum(iwasp2);
      if (swell_bad) --ierr();
      // A wrong wind-sea spreading code also prints the swell line as an error, but only the wrong
      // code itself has lowered ierr. The row of wave_spectrum() is used only for a swell code
      // that parametric_spectrum() accepted.
      const int32_t swell_mark = swell_bad || mark != 0 ? 1 : 0;
      if (swell_mark != 0 || r.echo())
        ECHO_INT_PARAM("SWELL SPECTRUM CODE", "IWASP2", iwasp2, swell_mark,
                       iwasp2 == kNoSwell ? "NO SWELL" : swell_bad ? "" : wave_spectrum(iwasp2)->text,
                       r.lpu);
      if (swell_mark != 0) {
        r.skip();
        return false;
      }
      if (iwasp2 != kNoSwell) {
        const int32_t bad = legal_spreading(iwadr2) ? 0 : 1;
        ierr() -= bad;
        if (bad != 0 || r.echo())
          ECHO_INT_PARAM("SWELL SPREADING CODE", "IWADR2", iwadr2, bad, spreading_text(iwadr2),
                         r.lpu);
      }
      // Without a swell, iwadr2 is stored unchecked as the card gave it, so kSwellSpectrum has to
      // be tested before kSwellSpreading is used.
      if (r.pass == 2) {
        record[kWindSeaSpreading] = iwadr1;
        record[kSwellSpectrum] = iwasp2;
        record[kSwellSpreading] = iwadr2;
      }
    }
    if (r.pass == 2) record[kWindSeaSpectrum] = iwasp1;
    return r.next_card(kEof);
  }

  // One spectrum sub-group of the sea `kind`; false when the reading must end.
  bool spectrum_group(int32_t kind) {
    const bool wind = kind == 1;
    const int32_t code = wind ? iwasp1 : iwasp2;
    int32_t& state = wind ? wind_state : swell_state;
    int32_t& words = wind ? words1 : words2;
    // Taken before REWAPA, which changes state in the second scan. A repeated sub-group therefore
    // leaves the block start and the numeric words of the first one alone.
    const bool first = state == 0;
    // The start is counted from 1: with 8 words already used the record gets 9, while the pointer
    // below moves on by 8.
    if (r.pass == 2 && first) record[wind ? kWindSeaBlockStart : kSwellBlockStart] = words + 1;
    int32_t size = 0, nwfre = 0, nwdir = 0;
    float peak = 0.0f;
    float* block = wind ? wavsp1 : wavsp2;
    if (r.pass == 2) block += words;
    REWAPA(code, block, size, nwfre, nwdir, peak, kind, state, r.pass, r.print_level, r.lpu,
           ierr());
    if (ierr() < -10) return false;
    // The direction sub-group is illegal for a numeric spectrum, so the direction of the largest
    // table value takes the place of the wind-sea direction, already in radians, and NWDIR that of
    // the number of directions.
    if (code == kSpectrumNumeric && r.pass == 2 && first) {
      wadrp1[2 * (n - 1)] = peak;
      record[kNumericFrequencies] = nwfre;
      record[kWindSeaDirections] = nwdir;
    }
    add_words(words, size);
    return true;
  }

  // The spreading card of one sea into its two words of array 62 or 64 and its record word of
  // directions; false when the card failed to decode.
  bool spreading_card(const SpreadingCard& c, int32_t code, float* adrp, IrregularWaveWord word) {
    // Condition n owns two words of adrp, the direction in radians and the exponent: for n = 3
    // these are adrp[4] and adrp[5].
    if (!r.next_card(kEof)) return false;
    float direction = 0.0f, exponent = 2.0f;
    FREAD_REAL2(direction, exponent);
    if (r.failed_data_decode(kEof)) return false;
    if (r.pass == 2 && !sysfil::direction_accepted("WAVE DIRE PARA", c.direction_name,
                                                   direction, r.lpu, ierr()))
      direction_state = -1;
    if (r.print_level >= 2) ECHO_REAL_PARAM(c.direction_text, c.direction_name, direction, 0, "(DEG)", r.lpu);
    adrp[2 * (n - 1)] = DEG_TO_RAD(direction);
    // Without cosine spreading there is one direction, and the exponent word keeps the 0 set by
    // read().
    if (code != kCosineSpreading) {
      record[word] = 1;
      return true;
    }
    const int32_t bad_exponent = exponent <= 0.0f ? 1 : 0;
    if (bad_exponent != 0) {
      --ierr();
      direction_state = -1;
    }
    if (bad_exponent != 0 || r.print_level >= 2)
      ECHO_REAL_PARAM(c.exponent_text, c.exponent_name, exponent, bad_exponent, "", r.lpu);
    adrp[2 * (n - 1) + 1] = exponent;
    int32_t ndir = 11;
    FREAD_INT1(ndir);
    if (r.failed_data_decode(kEof)) return false;
    // The count must be odd and at least 3: 3 and 11 pass, 1 and 4 are refused.
    const int32_t bad_count = ndir < 3 || ndir % 2 == 0 ? 1 : 0;
    ierr() -= bad_count;
    if (bad_count != 0 || r.print_level >= 2)
      ECHO_INT_PARAM(c.count_text, c.count_name, ndir, bad_count, "", r.lpu);
    record[word] = ndir;
    return true;
  }

  // "WAVE DIRE PARA"; the first scan passes over it.
  void direction_group() {
    if (r.pass == 1) {
      FREAD_SKIP_CARDS(0);
      return;
    }
    if (r.print_level >= 2) write_header(r.lpu, "WAVE DIRECTION PARAMETERS", 25);
    if (iwasp1 == kSpectrumNumeric || direction_state != 0) {
      --ierr();
      message(iwasp1 == kSpectrumNumeric
                  ? " *** ERROR, DIRECTION PARAMETERS ARE ILLEGAL FOR NUMERICAL SPECTRUM"
                  : " *** ERROR, DIRECTION PARAMETERS ALREADY READ");
      FREAD_SKIP_CARDS(0);
      return;
    }
    // Set before the cards are read: a sub-group that fails half-way then counts as met, and
    // missing_groups() does not report it a second time.
    direction_state = 1;
    if (!spreading_card(kWindSeaCard, iwadr1, wadrp1, kWindSeaDirections)) return;
    if (iwasp2 != kNoSwell &&
        !spreading_card(kSwellCard, iwadr2, wadrp2, kSwellDirections))
      return;
    r.finish();
  }

  // The sub-groups that the second scan did not meet.
  void missing_groups() const {
    // Only a state of 0 means missing. A sub-group with bad data has cost its errors already.
    if (wind_state == 0) {
      --ierr();
      message(" *** ERROR, WIND SEA PARAMETERS NOT FOUND");
    }
    if (iwasp2 != kNoSwell && swell_state == 0) {
      --ierr();
      message(" *** ERROR, SWELL PARAMETERS NOT FOUND");
    }
    if (direction_state == 0 && iwasp1 != kSpectrumNumeric) {
      --ierr();
      message(" *** ERROR, DIRECTION PARAMETERS NOT FOUND");
    }
  }

  // Clears the record in the second scan, takes the identifier and the card of codes, then serves
  // sub-groups in any order until an identifier outside kIrregularTable ends the condition.
  void read() {
    if (r.pass == 2) {
      r.banner("== IRREGULAR WAVE SPECIFICATION ==", 34);
      // Words the condition does not use are left 0, whatever the storage held before.
      std::fill_n(record.data(), kIrregularWaveRecordWords, 0);
      std::fill_n(wadrp1 + 2 * (n - 1), 2, 0.0f);
      std::fill_n(wadrp2 + 2 * (n - 1), 2, 0.0f);
    }
    FText<8> name;
    if (!r.identifier(name.s(), n, kIrregularNames,
                      " *** ERROR ***  MULTIPLE USE OF IRREGULAR WAVE IDENTIFIER : ",
                      "IRREGULAR WAVE IDENTIFIER . . . . . - CHIRWA = ", kEof))
      return;
    if (!codes()) return;
    for (;;) {
      char ident[12];
      int32_t code = 0;
      const SubGroupLookup found = next_sub_group(kIrregularTable, ident, code, r.pass,
                                                  r.print_level, r.ibatch, r.term_out, r.lpu,
                                                  ierr());
      if (found == SubGroupLookup::kEndOfFile) {
        r.fatal(950);
        return;
      }
      if (found == SubGroupLookup::kNotInTable) {
        // The first scan never sets the states, so the check for missing sub-groups would fail
        // there for every condition.
        if (r.pass == 2) missing_groups();
        return;
      }
      switch (code) {
        case kWindSeaGroup:
          if (!spectrum_group(1)) return;
          break;
        case kSwellGroup:
          if (iwasp2 == kNoSwell) {
            // The warning is counted in one scan only, but the cards are passed over in both, so
            // the swell adds nothing to words2.
            if (r.pass == 2) {
              ++warnings;
              message(" *** WARNING, SWELL SPECTRUM PARAMETERS WILL NOT BE READ");
            }
            FREAD_SKIP_CARDS(0);
          } else if (!spectrum_group(2)) {
            return;
          }
          break;
        case kDirectionGroup:
          direction_group();
          break;
        default:
          r.fatal(990);
          return;
      }
    }
  }
};

// ---- One spectrum block ---------------------------------------------------------------------

struct SpectrumBlock {
  // The work of one REWAPA call. The reference members are the caller's variables, so the results,
  // the state and the error count reach it without a copy back, also on an early return.
  const ConditionReader& r;
  int32_t code;
  float* block;
  int32_t& words;
  int32_t& nwfre;
  int32_t& nwdir;
  float& peak;
  int32_t kind;
  int32_t& state;

  int32_t& ierr() const { return r.ierr; }

  // The card of NWFRE and NWDIR of a numeric spectrum; false when the reader returns.
  bool table_size() {
    if (!r.next_card(kEof)) return false;
    nwfre = 0;
    nwdir = 0;
    FREAD_INT2(nwfre, nwdir);
    if (r.failed_decode(kEof)) return false;
    const int32_t bad_fre = nwfre < 2 ? 1 : 0;
    const int32_t bad_dir = nwdir < 1 ? 1 : 0;
    ierr() -= bad_fre + bad_dir;
    if (bad_fre != 0 || r.echo()) ECHO_INT_PARAM("NUMBER OF FREQUENCIES", "NWFRE", nwfre, bad_fre, "", r.lpu);
    if (bad_dir != 0 || r.echo()) ECHO_INT_PARAM("NUMBER OF DIRECTIONS", "NWDIR", nwdir, bad_dir, "", r.lpu);
    if (bad_fre + bad_dir != 0) {
      if (r.pass == 2) state = -1;
      r.skip();
      return false;
    }
    // Replaces the count REWAPA set from the spectrum's row. The block holds NWFRE frequencies,
    // NWDIR directions and NWFRE * NWDIR values: 3 frequencies and 2 directions need 6 + 3 + 2 =
    // 11 words. The product is formed in 64 bits, as it could overflow 32.
    words = 0;
    add_words(words, int64_t{nwfre} * nwdir + nwfre + nwdir);
    return true;
  }

  // A parametric spectrum needs no look at its cards, because REWAPA already has its size from the
  // row; a numeric one must have its counts read.
  void first_scan() {
    if (code != kSpectrumNumeric) {
      FREAD_SKIP_CARDS(0);
      return;
    }
    if (table_size()) r.skip();
  }

  void parameters() {
    const WaveSpectrumKind& s = *wave_spectrum(code);
    if (!r.next_card(kEof)) return;
    // Room for six parameters: a row of kWaveSpectra with more would write past the end.
    float value[6];
    for (int32_t k = 0; k < s.count; ++k) {
      value[k] = s.parameters[k]->preset;
      FREAD_REAL1(value[k]);
    }
    if (r.failed_data_decode(kEof)) return;
    for (int32_t k = 0; k < s.count; ++k) {
      const SpectrumParameterSpec& p = *s.parameters[k];
      const int32_t bad = value[k] <= 0.0f ? 1 : 0;
      if (bad != 0) {
        --ierr();
        state = -1;
      }
      if (bad != 0 || r.print_level >= 2)
        ECHO_REAL_PARAM(p.description, p.name, value[k], bad, p.unit, r.lpu);
      block[k] = value[k];
    }
    r.finish();
  }

  // The frequencies must increase; the check is made once for the table, whatever the echo.
  void check_frequencies() {
    // Equal neighbours are refused too, as in 0.5, 0.5. The first fault ends the check, so a table
    // costs one error at most.
    for (int32_t j = 1; j < nwfre; ++j) {
      if (block[j] > block[j - 1]) continue;
      --ierr();
      state = -1;
      WRITE_BLANK_LINES(1, r.lpu);
      fio::write_record(r.lpu, " *** ERROR, FREQUENCIES SHOULD BE INCREASING");
      return;
    }
  }

  void echo_table() const {
    const int64_t nf = nwfre;
    for (int32_t k = 0; k < nwdir; ++k) {
      WRITE_BLANK_LINES(2, r.lpu);
      ECHO_REAL_PARAM("WAVE DIRECTION", "WADIR", block[nf + k] * kDegreesPerRadian, 0, "(DEG)",
                      r.lpu);
      WRITE_BLANK_LINES(2, r.lpu);
      WRITE_TEXT_LINE("WAVE FREQUENCY      SPECTRUM VALUE", r.lpu);
      write_label_line("(RAD/T)             (L**2 T/RAD)", r.lpu);
      WRITE_BLANK_LINES(1, r.lpu);
      // The values of direction k follow one another: with 3 frequencies and 2 directions those of
      // k = 1 start at block[8].
      const float* values = block + nf + nwdir + static_cast<int64_t>(k) * nf;
      for (int64_t j = 0; j < nf; ++j) {
        const float v[2] = {block[j], values[j]};
        write_reals(r.lpu, v, 2, 5, 10, 4, 10);
      }
    }
  }

  void numeric_table() {
    if (!table_size()) return;
    const int64_t nf = nwfre;
    if (!r.next_card(kEof)) return;
    for (int32_t k = 0; k < nwdir; ++k) {
      float dir = 0.0f;
      FREAD_REAL1(dir);
      block[nf + k] = DEG_TO_RAD(dir);
    }
    if (r.failed_data_decode(kEof)) return;
    float* values = block + nf + nwdir;
    float largest = 0.0f;
    // The first direction stands if no value exceeds 0, and a tie keeps the direction met first,
    // because the test below is strict.
    peak = block[nf];
    for (int64_t j = 0; j < nf; ++j) {
      if (!r.next_card(kEof)) return;
      block[j] = 0.0f;
      FREAD_REAL1(block[j]);
      for (int32_t k = 0; k < nwdir; ++k) {
        // A card holds one frequency and its values for all directions, but the table is stored
        // direction by direction: with nf = 3, j = 1 and k = 1 the value goes to values[4].
        float& s = values[j + k * nf];
        s = 0.0f;
        FREAD_REAL1(s);
        if (s > largest) {
          largest = s;
          peak = block[nf + k];
        }
      }
      if (r.failed_data_decode(kEof)) return;
    }
    check_frequencies();
    if (r.print_level >= 2) echo_table();
    r.finish();
  }

  void second_scan() {
    if (r.print_level >= 2) {
      if (kind == 1)
        write_header(r.lpu, "WIND SEA SPECTRUM PARAMETERS", 28);
      else
        write_header(r.lpu, "SWELL SPECTRUM PARAMETERS", 25);
    }
    if (state != 0) {
      --ierr();
      WRITE_BLANK_LINES(1, r.lpu);
      fio::write_record(r.lpu, kind == 1 ? " *** ERROR, WIND SEA PARAMETERS ALREADY READ"
                                         : " *** ERROR, SWELL PARAMETERS ALREADY READ");
      FREAD_SKIP_CARDS(0);
      return;
    }
    state = 1;
    if (code == kSpectrumNumeric)
      numeric_table();
    else
      parameters();
  }
};

}  // namespace

// Reads irregular wave condition n, counted from 1. words1 and words2 are only added to, so the
// caller must carry them from one condition to the next, and in the second scan they must count
// from the start of wavsp1 and wavsp2.
void REIRWA(int32_t n, int32_t* iirwav, float* wavsp1, float* wadrp1, float* wavsp2,
            float* wadrp2, int32_t& words1, int32_t& words2, int32_t pass, int32_t& warnings,
            int32_t print_level, int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  const ConditionReader r{"REIRWA", pass, print_level, ibatch, term_out, lpu, ierr};
  // The first scan writes no record: the arrays are not defined yet.
  int32_t* first =
      pass == 2 ? iirwav + static_cast<int64_t>(n - 1) * kIrregularWaveRecordWords : iirwav;
  IrregularWave wave{r,      n,      IrregularWaveRecord<int32_t>(first), wavsp1, wadrp1,
                     wavsp2, wadrp2, words1, words2, warnings};
  wave.read();
}

// Sizes one spectrum block in the first scan and fills it in the second. words is set to the size
// of this block alone; the caller adds it to its own total. nwdir is not cleared here, so it keeps
// the caller's value unless a numeric spectrum reads it.
void REWAPA(int32_t code, float* block, int32_t& words, int32_t& nwfre, int32_t& nwdir,
            float& peak_direction, int32_t kind, int32_t& state, int32_t pass,
            int32_t print_level, int32_t lpu, int32_t& ierr) {
  const ConditionReader r{"REWAPA", pass, print_level, 1, 0, lpu, ierr};
  nwfre = 0;
  const WaveSpectrumKind* s = wave_spectrum(code);
  words = s != nullptr ? s->count : 0;
  if (s == nullptr) {
    // A code without a block of its own: the sub-group cannot be read.
    --ierr;
    FREAD_SKIP_CARDS(0);
    return;
  }
  SpectrumBlock b{r, code, block, words, nwfre, nwdir, peak_direction, kind, state};
  if (pass == 1)
    b.first_scan();
  else
    b.second_scan();
}

}  // namespace vork
