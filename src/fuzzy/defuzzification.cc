/*
 * Reduces a sampled curve of grades to one crisp number. defuzzifySamples sums the area and the
 * first moment and finds the highest grade in one pass, leaves with NaN when the area is not
 * positive, and then branches by method. The dialect picks between fuzzylite's tie rules, built on
 * a fixed tolerance, and a relative one, reachesUpToRounding, whose slack grows with the number of
 * additions behind a value. The arrays are only read, and nothing is kept between calls.
 */
#include "fuzzy/defuzzification.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fuzzy {

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

bool withinFuzzyliteTolerance(double a, double b) { return std::fabs(a - b) < kFuzzyliteTolerance; }

// fuzzylite's bisector: the samples taken from both ends inwards, each from
// the side of the smaller area so far (the left one within 1e-6), and the
// two innermost samples weighed by the opposite areas.
double fuzzyliteBisector(const double* positions, const double* grades, int count) {
  int left = 0, right = count - 1;
  double leftArea = 0, rightArea = 0, leftX = positions[0], rightX = positions[count - 1];
  for (int taken = 0; taken < count; ++taken) {
    if (leftArea < rightArea || withinFuzzyliteTolerance(leftArea, rightArea)) {
      leftX = positions[left];
      leftArea += grades[left++];
    } else {
      rightX = positions[right];
      rightArea += grades[right--];
    }
  }
  return (leftArea * rightX + rightArea * leftX) / (leftArea + rightArea);
}

}  // namespace

bool reachesUpToRounding(double value, double target, int additions) {
  // The slack scales with the target, so 0 additions demand at least the target itself; with 10
  // additions a target of 2 is met from about 4.4e-15 below it.
  return value >= target - target * additions * std::numeric_limits<double>::epsilon();
}

double defuzzifySamples(Defuzzification method, const double* positions, const double* grades,
                        const double* weights, int count, int ruleCount, GradeDialect dialect) {
  const auto weighted = [&](int k) {
    return weights != nullptr ? weights[k] * grades[k] : grades[k];
  };
  double area = 0, moment = 0, peak = -1;
  for (int k = 0; k < count; ++k) {
    area += weighted(k);
    moment += weighted(k) * positions[k];
    peak = std::max(peak, grades[k]);
  }
  // Written as a negation so that a NaN area leaves here too; past this line there is a positive
  // area to divide by.
  if (!(area > 0)) return kNan;
  switch (method) {
    case Defuzzification::kCentroid:
      return moment / area;
    case Defuzzification::kBisector: {
      if (dialect == GradeDialect::kFuzzylite) return fuzzyliteBisector(positions, grades, count);
      double sofar = 0;
      for (int k = 0; k < count; ++k) {
        sofar += weighted(k);
        if (reachesUpToRounding(2 * sofar, area, count)) return positions[k];
      }
      return positions[count - 1];
    }
    default:
      break;
  }
  if (dialect == GradeDialect::kFuzzylite) {
    double top = -1, smallest = positions[0], largest = positions[0];
    bool run = false;
    for (int k = 0; k < count; ++k) {
      // A new top must beat the old one by the tolerance, and only the first run at it sets
      // `smallest` and `largest`: grades 0.2, 0.8, 0.8, 0.3, 0.8 at positions 0 to 4 give 1 and 2.
      // The largest of maximum is 4 there, because its own loop scans back from the end.
      if (grades[k] > top && !withinFuzzyliteTolerance(grades[k], top)) {
        top = grades[k];
        smallest = largest = positions[k];
        run = true;
      } else if (withinFuzzyliteTolerance(grades[k], top) && run) {
        largest = positions[k];
      } else if (grades[k] < top) {
        run = false;
      }
    }
    if (method == Defuzzification::kSom) return smallest;
    if (method == Defuzzification::kLom) {
      for (int k = count - 1; k >= 0; --k) {
        if (withinFuzzyliteTolerance(grades[k], top) || grades[k] >= top) return positions[k];
      }
    }
    return (smallest + largest) / 2;
  }
  double sum = 0, smallest = kNan, largest = kNan;
  int atPeak = 0;
  for (int k = 0; k < count; ++k) {
    if (!reachesUpToRounding(grades[k], peak, ruleCount)) continue;
    if (atPeak++ == 0) smallest = positions[k];
    largest = positions[k];
    sum += positions[k];
  }
  if (method == Defuzzification::kSom) return smallest;
  if (method == Defuzzification::kLom) return largest;
  return sum / atPeak;
}

}  // namespace fuzzy
