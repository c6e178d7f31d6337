// Writes the points at which the tools grade each set of a case file, and
// the pairs of grades at which they take each norm, for membership_tools:
//
//     shape_points CASES SHAPE_POINTS NORM_PAIRS
//
// A case line is a FIS shape name and its parameters. SHAPE_POINTS gets,
// for each case, one line per point, "NAME COUNT P1 .. PCOUNT X", the points
// in increasing order: every parameter, half of one added to or taken from
// another (the ends of a cosine), the middle of two (the joints of smf), each
// of these with its neighbouring doubles and the numbers 5e-7 and 2e-6 away
// (inside and outside fuzzylite's 1e-6), 201 points from half the parameters'
// span below them to half above, the infinities, and a NaN last.
// NORM_PAIRS gets "NAME A B" for each norm of the library's table and each
// pair of grades from a list.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fuzzy/membership.h"

namespace {

std::vector<double> pointsOf(const std::vector<double>& p) {
  std::vector<double> special;
  for (double a : p) {
    special.push_back(a);
    for (double b : p) {
      special.push_back((a + b) / 2);
      special.push_back(a + b / 2);
      special.push_back(a - b / 2);
    }
  }
  std::vector<double> points;
  const double inf = std::numeric_limits<double>::infinity();
  for (double s : special) {
    for (double d : {0.0, 5e-7, -5e-7, 2e-6, -2e-6}) points.push_back(s + d);
    points.push_back(std::nextafter(s, inf));
    points.push_back(std::nextafter(s, -inf));
  }
  const double low = *std::min_element(p.begin(), p.end());
  const double high = *std::max_element(p.begin(), p.end());
  const double span = high > low ? high - low : 1.0;
  for (int i = 0; i <= 200; ++i) points.push_back(low - span / 2 + 2 * span * i / 200);
  points.push_back(inf);
  points.push_back(-inf);
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  points.push_back(std::numeric_limits<double>::quiet_NaN());
  return points;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: shape_points CASES SHAPE_POINTS NORM_PAIRS\n");
    return 2;
  }
  std::ifstream cases(argv[1]);
  std::FILE* shapes = std::fopen(argv[2], "w");
  std::FILE* norms = std::fopen(argv[3], "w");
  if (!cases || shapes == nullptr || norms == nullptr) {
    std::fprintf(stderr, "shape_points: cannot read %s or write %s and %s\n", argv[1], argv[2],
                 argv[3]);
    return 1;
  }
  std::string line;
  while (std::getline(cases, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name;
    words >> name;
    std::vector<double> p;
    for (double value; words >> value;) p.push_back(value);
    for (double x : pointsOf(p)) {
      std::fprintf(shapes, "%s %zu", name.c_str(), p.size());
      for (double value : p) std::fprintf(shapes, " %.17g", value);
      std::fprintf(shapes, " %.17g\n", x);
    }
  }
  // 5e-7 and 1 - 5e-7 are 0 and 1 to fuzzylite's tolerance.
  const double grades[] = {0,   5e-7,    1e-3, 0.1,  0.2, 0.25, 0.3,   1.0 / 3,  0.4, 0.5,
                           0.6, 2.0 / 3, 0.7,  0.75, 0.8, 0.9,  0.999, 1 - 5e-7, 1};
  for (int n = 0; n < fuzzy::kNormNameCount; ++n) {
    for (double a : grades) {
      for (double b : grades)
        std::fprintf(norms, "%s %.17g %.17g\n", fuzzy::kNormNames[n].name, a, b);
    }
  }
  return std::fclose(shapes) == 0 && std::fclose(norms) == 0 ? 0 : 1;
}
