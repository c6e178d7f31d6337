// make_fis: writes the program's rule base as a FIS file, for the packages
// and for other tools (Octave's fuzzy-logic toolkit, MATLAB, fuzzybrake-plot).
//
//     make_fis OUTPUT.fis

#include <cstdio>

#include "text/fis_text.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fis OUTPUT.fis\n");
    return 2;
  }
  static char text[1 << 16];
  const std::size_t size = writeFisText(fuzzy::kRules, fuzzy::kRuleCount, text, sizeof text);
  if (size == 0) {
    std::fprintf(stderr, "make_fis: the rule base does not fit in %zu bytes\n", sizeof text);
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(text, 1, size, out) == size;
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
