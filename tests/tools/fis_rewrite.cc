// Reads a FIS file with the project's reader and writes it anew with its
// writer, for the tests that hand the written file to Octave and fuzzylite;
// names on standard output, one a line, why Octave or fuzzylite will not
// read it.
//
//     fis_rewrite IN.fis OUT.fis

#include <cstdio>
#include <fstream>
#include <sstream>

#include "text/fis_system_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fis_rewrite IN.fis OUT.fis\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  fuzzy::FuzzySystem system;
  const std::vector<FisObstacle> obstacles = readFisSystem(text.str(), system);
  for (const FisObstacle& o : obstacles)
    std::fprintf(stderr, "%s:%d: %s\n", argv[1], o.line, o.reason.c_str());
  if (!in || !obstacles.empty()) return 1;
  std::ofstream out(argv[2], std::ios::binary);
  out << writeFisSystem(system);
  for (const std::string& reason : octaveRefusals(system)) std::printf("%s\n", reason.c_str());
  for (const std::string& reason : fuzzyliteRefusals(system)) std::printf("%s\n", reason.c_str());
  return out ? 0 : 1;
}
