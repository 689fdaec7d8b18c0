// gpgs_render: draws the pages of a plot file of the graphics kit again.
//   gpgs_render PLOTFILE OUTPUT.ps|.eps|.png|.svg [PAGE]
// PostScript takes every page (or the one given); PNG and SVG the page given, or every page into
// numbered files when the plot file has several.
#include <cstdio>
#include <string>

#include "platform/fio/parse.h"
#include "platform/gpgs/display_list.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: gpgs_render PLOTFILE OUTPUT.ps|.eps|.png|.svg [PAGE]\n");
    return 2;
  }
  int32_t page = 0;
  if (argc == 4 && (!vork::fio::parse_int(argv[3], page) || page < 1)) {
    std::fprintf(stderr, "gpgs_render: the page must be a number from 1 on, not %s\n", argv[3]);
    return 2;
  }
  std::string error;
  std::vector<std::string> written;
  if (!vork::gpgs::render_metafile(argv[1], argv[2], page, error, &written)) {
    std::fprintf(stderr, "gpgs_render: %s\n", error.c_str());
    return 1;
  }
  for (const auto& w : written) std::printf("Plot has been written to file : %s\n", w.c_str());
  return 0;
}
