// The annotation blocks of a stored plot: run stamps and plot number, file names, body,
// environment, the statistics of a time series and the smoothing parameter of a spectrum.
#include <algorithm>
#include <string>

#include "dialogue/tirs.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/zobane/analysis.h"
#include "programs/zobane/series/plot_file.h"

namespace vork {

namespace {

// The namespaces of the environment conditions and of the bodies.
constexpr int32_t kIrregularWaveNs = 11, kRegularWaveNs = 12, kCurrentNs = 13, kWindNs = 14,
                  kBodyNs = 1;

// A 20-character string: a 12-character label and the identifier from column 13.
std::string labelled_id(const char* label, int32_t index, int32_t ns) {
  char id[8];
  int32_t status = 0;
  NS_GET_ID(index, FStr(id, 8), ns, status);
  std::string t(label);
  t.resize(12, ' ');
  // A failed lookup is not treated as an error: eight blanks take the place of the identifier and
  // keep the text at 12 + 8 = 20 characters.
  return t + (status == 0 ? std::string(id, 8) : std::string(8, ' '));
}

// Sends one text line to the plot and turns a negative status into a traced error under the
// caller's name and label. It returns false then, so callers can chain lines with || and stop at
// the first failure. A positive status counts as success.
bool put_text(int32_t n, const std::string& text, const char* position, const char* name,
              int32_t label, int32_t lpu, int32_t& ierr) {
  PITX01(n, FCStr(text), FCStr(std::string_view(position)), lpu, ierr);
  if (ierr >= 0) return true;
  traced_error_exit(true, FCStr(std::string_view(name)), label, lpu, ierr);
  return false;
}

}  // namespace

// For module "Keplan", version 2 3 1 and date 2013 5 16 11 51 the result is "Kep231 130516 1151".
// A version of three zeros keeps the full name. Version numbers are held to one digit (12 gives
// 9), so that three letters and three digits fill the six name columns. The date array must hold
// at least five values.
std::string run_stamp(const char* module, const int32_t* date, const int32_t* version) {
  std::string name(module);
  if (version[0] != 0 || version[1] != 0 || version[2] != 0) {
    name = name.substr(0, 3);
    for (int k = 0; k < 3; ++k) name += static_cast<char>('0' + std::clamp(version[k], 0, 9));
  }
  fio::Rec r;
  r.A(name, 6).X(1).I(date[0] % 100, 2, 2).I(date[1], 2, 2).I(date[2], 2, 2).X(1)
      .I(date[3], 2, 2).I(date[4], 2, 2);
  return r.str();
}

void TXDATE(int32_t plot, int32_t module, const int32_t* ikey, FCStr sysid, FCStr iniid,
            int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if ((plot & 1) == 0) return;
  const auto w = [&](int32_t word) { return ikey + word - 1; };
  std::string s2 = run_stamp("Keplan", w(kKeplanDate), w(kWriterVersion));
  if (module == 3) s2 += " / " + run_stamp("Ruvota", w(kRuvotaDate), w(kRuvotaVersion));
  if (!put_text(2, s2, "L", "TXDATE", 100, lpu, ierr) ||
      !put_text(4, run_stamp("Zobane", w(kZobaneDate), w(kZobaneVersion)), "L", "TXDATE",
                200, lpu, ierr))
    return;
  int32_t status = 0;
  const int32_t plot_no = PICUPL(0, status);
  PITX02(3, "Plot no:", plot_no, " ", "I3", "R", lpu, ierr);
  if (traced_error_exit(ierr < 0, "TXDATE", 300, lpu, ierr)) return;
  if (sysid.trimmed().empty()) return;
  std::string s5 = "System id: " + std::string(sysid.str());
  if (!iniid.trimmed().empty()) s5 += " Init. id: " + std::string(iniid.str());
  int32_t n = static_cast<int32_t>(s5.size()), nout = 0;
  // The string keeps its old size while nout receives the length after squeezing, hence the cut in
  // the next call.
  SQUEEZE_BLANKS(FStr(s5), n, nout);
  put_text(5, s5.substr(0, static_cast<std::size_t>(nout)), "R", "TXDATE", 400, lpu, ierr);
}

void TXFILE(int32_t plot, const int32_t* run_record, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if ((plot & 1) == 0) return;
  const int32_t words = 60 / GET_INSTALL_PARAM(kCharsPerWordParam);
  for (int32_t k = 1; k <= 3; ++k) {
    char name[60];
    UNPACK_TEXT_WORDS(FStr(name, 60),
                      run_record + (kInitialConditionFileNameWord - 1) + (k - 1) * words, words);
    if (!put_text(5 + k, std::string(name, 60), "D", "TXFILE", 200, lpu, ierr)) return;
  }
}

// A number above bodies stands for the global origin instead of a body: with 3 bodies, ibdy 4
// gives "Global origo" and no identifier is looked up.
void TXBODY(int32_t plot, int32_t ibdy, int32_t bodies, int32_t first, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  if ((plot & 1) == 0) return;
  const std::string t = ibdy > bodies ? "Global origo" : labelled_id("Body       :", ibdy, kBodyNs);
  put_text(first, t, "D", "TXBODY", 101, lpu, ierr);
}

// Takes the three text lines first to first + 2. A regular wave wins over an irregular one if both
// words are positive. A word of zero or less gives the "No ..." text, so the lines below keep
// their places.
void TXENV(int32_t plot, const int32_t* ikey, int32_t first, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if ((plot & 1) == 0) return;
  const auto w = [&](int32_t word) { return ikey[word - 1]; };
  const std::string wave =
      w(kIrew) > 0   ? labelled_id("Reg wave id:", w(kIrew), kRegularWaveNs)
      : w(kIirw) > 0 ? labelled_id("Irr wave id:", w(kIirw), kIrregularWaveNs)
                     : "No waves";
  const std::string current =
      w(kIcusta) > 0 ? labelled_id("Current id :", w(kIcusta), kCurrentNs) : "No current";
  const std::string wind =
      w(kIwista) > 0 ? labelled_id("Wind id    :", w(kIwista), kWindNs) : "No wind";
  if (!put_text(first, wave, "D", "TXENV ", 100, lpu, ierr) ||
      !put_text(first + 1, current, "D", "TXENV ", 200, lpu, ierr))
    return;
  put_text(first + 2, wind, "D", "TXENV ", 300, lpu, ierr);
}

// The listings depend on io.ifile and io.iresu, not on plot; bit 0 of plot governs just the four
// plotted lines first to first + 3.
void TXSTST(int32_t plot, float mean, float stdev, float largest, float smallest, FCStr title,
            FCStr unit, int32_t first, AnalysisIo& io, int32_t& ierr) {
  ierr = 0;
  const std::string u(unit.trimmed().substr(0, 20));
  // The full form, with underline and closing blank line, goes to the print file from ifile 2 on;
  // ifile 1 and the terminal get the short one.
  const auto block = [&](int32_t out, bool full) {
    fio::blank(out);
    fio::put(out, std::string(title.trimmed()));
    fio::put(out, " Time series statistics:");
    if (full) fio::put(out, " " + std::string(23, '-'));
    ECHO_REAL_PARAM("Mean value", "AVERAG", mean, 0, FCStr(u), out);
    ECHO_REAL_PARAM("Standard deviation", "STADEV", stdev, 0, FCStr(u), out);
    ECHO_REAL_PARAM("Max value", "RMAX", largest, 0, FCStr(u), out);
    ECHO_REAL_PARAM("Min value", "RMIN", smallest, 0, FCStr(u), out);
    if (full) fio::blank(out);
  };
  if (io.ifile >= 1) block(io.lpu, io.ifile >= 2);
  if (io.iresu >= 3) {
    block(io.term, false);
    fio::blank(io.term);
  }
  if ((plot & 1) == 0) return;
  const char* labels[4] = {"Mean val:", "Std dev :", "Max val :", "Min val :"};
  const float values[4] = {mean, stdev, largest, smallest};
  for (int k = 0; k < 4; ++k) {
    PITX03(first + k, FCStr(std::string_view(labels[k])), values[k], " ", "G11.5", "D", io.lpu,
           ierr);
    // Labels 101 to 104 tell in the trace which of the four lines failed.
    if (traced_error_exit(ierr < 0, "TXSTST", 101 + k, io.lpu, ierr)) return;
  }
}

// Zero is accepted; a negative value is turned down with ierr -1 before anything is plotted. A
// failure while plotting gives -1000 instead, so a caller can tell the two apart. The closing line
// goes to the print file whether or not the plot bit is set.
void TXTS40(int32_t plot, int32_t msm, int32_t first, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (msm < 0) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("TXTS40", 200, lpu, ierr);
    fio::put(lpu, fio::Rec().X(3).A("    Negative smoothing parameter given, MSM =").X(3)
                      .I(msm, 6).str());
    fio::put(lpu, "   *** DATA GROUP IGNORED!");
    return;
  }
  if (plot & 1) {
    PITX02(first, "Smoothing par :", msm, " ", "I5", "D", lpu, ierr);
    if (ierr < 0) {
      ierr = -1000;
      LIB_TRACE_ERROR_RETURN("TXTS40", 300, lpu, ierr);
      return;
    }
  }
  fio::put(lpu, fio::Rec().X(7).A("Smoothing parameter               :").I(msm, 6).str());
}

}  // namespace vork
