// zobane_plot: draws plots stored in the output program's plot file (plo-<sys>-<ini>.ffi).
//   zobane_plot PLOTFILE                       lists the stored plots
//   zobane_plot PLOTFILE OUTPUT.png|.svg|.ps [PLOT]
// draws plot PLOT (a number, or "last" for the plot stored last), or every stored plot into
// numbered files (name_001.png, ...).
#include <cstdio>
#include <string>

#include "core/install.h"
#include "platform/fio/fio.h"
#include "platform/fio/parse.h"
#include "programs/zobane/series/plot_file.h"
#include "programs/zobane/stored_plot.h"
#include "core/packing.h"

namespace {

using namespace vork;

// Gives back exit status 1 so that a caller can report and leave in one statement; wrong command
// line arguments end with 2 instead.
int fail(const std::string& what) {
  std::fprintf(stderr, "zobane_plot: %s\n", what.c_str());
  return 1;
}

// The number goes before the extension, and a dot counts as one only after the last slash:
// "out/a.png" with k = 2 becomes "out/a_002.png", while "out.d/a" becomes "out.d/a_002".
std::string numbered(const std::string& name, int32_t k) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t slash = name.find_last_of('/');
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  char num[16];
  std::snprintf(num, sizeof num, "_%03d", k);
  return has_ext ? name.substr(0, dot) + num + name.substr(dot) : name + num;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: zobane_plot PLOTFILE [OUTPUT.png|.svg|.ps [PLOT|last]]\n");
    return 2;
  }
  // Stays 0 while no single plot is chosen; parsed numbers start at 1, so 0 cannot clash with a
  // plot number.
  int32_t only = 0;
  const bool last = argc == 4 && std::string(argv[3]) == "last";
  if (argc == 4 && !last && (!fio::parse_int(argv[3], only) || only < 1)) {
    std::fprintf(stderr, "zobane_plot: the plot must be a number from 1 on or \"last\", not %s\n",
                 argv[3]);
    return 2;
  }
  const int32_t unit = GET_INSTALL_PARAM(kPlotFileParam);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.action = fio::Action::Read;
  // The record length is given in bytes: 128 words of 4 bytes, 512 in all.
  spec.record_bytes = 4 * 128;
  if (fio::open(unit, argv[1], spec) != fio::kOk) return fail(std::string("cannot open ") + argv[1]);
  PIRSET();
  int32_t mode = 2, ierr = 0;
  const int32_t lpu = 6;
  PIINPF(mode, lpu, ierr);
  if (ierr != 0) return fail(std::string(argv[1]) + " is not a plot file of the output program");
  int32_t idents[kPlotFileMaxPlots * kPlotIdentWords] = {}, count = 0;
  PIRECO(idents, count, lpu, ierr);
  if (argc == 2) {
    for (int32_t k = 1; k <= count; ++k) {
      char t[32];
      // The 32 characters fill t completely and leave no room for a terminating null, so the print
      // format below must keep its limit of 32.
      UNPACK_TEXT_WORDS(FStr(t, 32), idents + (k - 1) * kPlotIdentWords, kPlotIdentWords);
      std::printf("%4d  %.32s\n", k, t);
    }
    return 0;
  }
  // "last" can be resolved only now that the count is known. An empty file has to stop here, since
  // a count of 0 stored in only would read as no choice made.
  if (last) {
    if (count < 1) return fail(std::string(argv[1]) + " holds no plots");
    only = count;
  }
  if (only > count) return fail("the plot file holds " + std::to_string(count) + " plots, not " +
                                std::to_string(only));
  // A choice of 3 gives the range 3 to 3, no choice gives 1 to count.
  const int32_t from = only > 0 ? only : 1, to = only > 0 ? only : count;
  for (int32_t k = from; k <= to; ++k) {
    StoredPlot plot;
    std::string error;
    // The first failure ends the run; files of earlier plots stay written.
    if (!read_stored_plot(k, plot, lpu, error)) return fail(error);
    // The output name is used unchanged when just one plot is drawn, even without a PLOT argument.
    const std::string out = only > 0 || count == 1 ? std::string(argv[2]) : numbered(argv[2], k);
    if (!draw_stored_plot(plot, out, error)) return fail(out + ": " + error);
    std::printf("Plot %d has been written to file : %s\n", k, out.c_str());
  }
  return 0;
}
