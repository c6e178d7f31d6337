/*
 * Turns a number into its grade in a parametrized set, checks a set's parameters, and finds shapes
 * and norms by name in two constant tables. grade() hands over to shapeGrade(), which turns the
 * dialect into a comparison tolerance and calls the one formula that fits the shape. Several
 * formulas divide by a width or a difference of corners without testing it, so a set has to pass
 * checkSet() before it is graded. checkSet() goes from the shape and its parameter count to the
 * numbers and then to the corners, each step relying on the ones before. The norms take the same
 * dialect and tolerance; nothing here changes shared state.
 */
#include "fuzzy/membership.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "fuzzy/operators.h"
#include "fuzzy/triangular_set.h"

namespace fuzzy {

namespace {

// How a shape compares x with its corners: exactly, or as fuzzylite does,
// taking numbers less than its tolerance apart as equal. With no tolerance
// each test is the plain comparison.
struct Corners {
  double tolerance;

  // The plain == is needed beside the tolerance: with a tolerance of 0, a difference below 0
  // cannot occur, so the second test alone would find no two numbers equal.
  bool eq(double a, double b) const { return a == b || std::fabs(a - b) < tolerance; }
  // Strict tests give way to eq, so for two numbers just one of lt, eq and gt holds. With a
  // tolerance of 0.01, 0.995 is not lt 1, but it is both le and ge 1.
  bool lt(double a, double b) const { return !eq(a, b) && a < b; }
  bool le(double a, double b) const { return eq(a, b) || a < b; }
  bool gt(double a, double b) const { return !eq(a, b) && a > b; }
  bool ge(double a, double b) const { return eq(a, b) || a > b; }
};

Corners cornersOf(GradeDialect dialect) {
  return {dialect == GradeDialect::kFuzzylite ? kFuzzyliteTolerance : 0.0};
}
// M_PI, which standard C++17 does not have.
constexpr double kPi = 3.14159265358979323846;

// Each grade below is written in the order of its tool's definition, so that
// the two round alike: (x - a) / (b - a) for a rising edge.

// Compared exactly, a triangle is the program's own `membership`, but for a
// NaN, which grades NaN here (the dialects' rule above) and 0 there.
double trimfGrade(const double* p, double x, Corners at) {
  // With corners 0, 5, 10, x = 2 grades 2 / 5 = 0.4 and x = 8 grades (10 - 8) / 5 = 0.4. The test
  // at b has to come before the edges: where a equals b, x at b gets 1 there and the division by b
  // - a is not reached.
  const double a = p[0], b = p[1], c = p[2];
  if (at.tolerance == 0) return std::isnan(x) ? x : membership(TriangularSet{a, b, c}, x);
  if (at.lt(x, a) || at.gt(x, c)) return 0.0;
  if (at.eq(x, b)) return 1.0;  // also the top of an upright edge
  if (at.lt(x, b)) return (x - a) / (b - a);
  return (c - x) / (c - b);
}

double trapmfGrade(const double* p, double x, Corners at) {
  // Upright edges need no case of their own: with a equal to b, an x that passes the first test is
  // not short of b, and with c equal to d, x at c has 1 before the falling edge is tried. With
  // corners 0, 2, 6, 10, x = 8 grades 2 / 4 = 0.5.
  const double a = p[0], b = p[1], c = p[2], d = p[3];
  if (at.lt(x, a) || at.gt(x, d)) return 0.0;
  if (at.lt(x, b)) return fuzzyMin(1.0, (x - a) / (b - a));
  if (at.le(x, c)) return 1.0;
  if (at.lt(x, d)) return (d - x) / (d - c);
  return 0.0;
}

double gaussian(double sigma, double center, double x) {
  // Sigma is squared, so its sign does not matter, but 0 would give 0 / 0 at the center. Sigma 2,
  // center 5 and x = 7 give exp(-4 / 8), about 0.61.
  const double d = x - center;
  return std::exp(-(d * d) / (2 * (sigma * sigma)));
}

double gaussmfGrade(const double* p, double x) { return gaussian(p[0], p[1], x); }

// Each half's Gaussian is 1 at its center, where the two tools part: Octave
// takes it up to and from the center, fuzzylite only short of and past it
// by more than its tolerance.
double gauss2mfGrade(const double* p, double x, Corners at) {
  // The order of the centers is not checked. With p[1] below p[3] the grade is 1 between them;
  // with p[1] well above p[3] both halves fall off there and the product stays below 1 everywhere.
  const double left = at.lt(x, p[1]) ? gaussian(p[0], p[1], x) : 1.0;
  const double right = at.gt(x, p[3]) ? gaussian(p[2], p[3], x) : 1.0;
  return left * right;
}

double gbellmfGrade(const double* p, double x) {
  // The absolute value keeps pow's base from being negative, which with a fractional exponent
  // would give NaN. At a distance of p[0] from the center the power is 1 and the grade 0.5,
  // whatever p[1] is.
  return 1.0 / (1.0 + std::pow(std::fabs((x - p[2]) / p[0]), 2 * p[1]));
}

double sigmoid(double slope, double inflection, double x) {
  // The grade is 0.5 at the inflection; a positive slope rises with x, a negative one falls. Far
  // out on the low side exp overflows to infinity and the quotient is then 0, not NaN.
  return 1.0 / (1.0 + std::exp(-slope * (x - inflection)));
}

double sigmfGrade(const double* p, double x) { return sigmoid(p[0], p[1], x); }

double dsigmfGrade(const double* p, double x, GradeDialect dialect) {
  // The difference is negative where the second sigmoid is the larger. For 0.2 - 0.7 fuzzylite's
  // dialect answers 0.5, the size of the difference, and the other clips it to 0.
  const double difference = sigmoid(p[0], p[1], x) - sigmoid(p[2], p[3], x);
  if (dialect == GradeDialect::kFuzzylite) return std::fabs(difference);
  return fuzzyMax(0.0, fuzzyMin(1.0, difference));
}

double psigmfGrade(const double* p, double x) {
  return sigmoid(p[0], p[1], x) * sigmoid(p[2], p[3], x);
}

// smf's rise from a to b: two parabolas that meet at the middle with 0.5.
double sRise(double a, double b, double x, Corners at) {
  // With a = 0 and b = 10, x = 2 grades 2 * 0.04 = 0.08 and x = 8 grades 1 - 0.08 = 0.92. With a
  // equal to b, which a pimf may have, x at a gets 0 and x past it 1, and neither division is
  // reached.
  if (at.le(x, a)) return 0.0;
  if (at.le(x, (a + b) / 2)) {
    const double t = (x - a) / (b - a);
    return 2 * (t * t);
  }
  if (at.lt(x, b)) {
    const double t = (x - b) / (b - a);
    return 1 - 2 * (t * t);
  }
  return 1.0;
}

// zmf's fall from a to b.
double zFall(double a, double b, double x, Corners at) {
  // The complement of sRise piece by piece, so 0 to 10 gives 0.92 at 2 and 0.08 at 8. With a equal
  // to b, x at that corner still gets 1.
  if (at.le(x, a)) return 1.0;
  if (at.le(x, (a + b) / 2)) {
    const double t = (x - a) / (b - a);
    return 1 - 2 * (t * t);
  }
  if (at.lt(x, b)) {
    const double t = (x - b) / (b - a);
    return 2 * (t * t);
  }
  return 0.0;
}

// Octave writes pimf in seven pieces and fuzzylite as the product of the
// rise and the fall: with b <= c one of the two is 1 at every x, so the
// product is each piece exactly.
double pimfGrade(const double* p, double x, Corners at) {
  return sRise(p[0], p[1], x, at) * zFall(p[2], p[3], x, at);
}

double rampmfGrade(const double* p, double x, Corners at) {
  const double start = p[0], end = p[1];
  // In fuzzylite's dialect this also catches corners that differ by less than the tolerance, which
  // checkShape() lets through; the whole set then grades 0.
  if (at.eq(start, end)) return 0.0;
  if (start < end) {
    if (at.le(x, start)) return 0.0;
    if (at.ge(x, end)) return 1.0;
    return (x - start) / (end - start);
  }
  // Start above end turns the ramp round: 1 up to end, 0 from start on. Start 10, end 0 and x =
  // 2.5 give 7.5 / 10 = 0.75.
  if (at.ge(x, start)) return 0.0;
  if (at.le(x, end)) return 1.0;
  return (start - x) / (start - end);
}

double rectmfGrade(const double* p, double x, Corners at) {
  return at.ge(x, p[0]) && at.le(x, p[1]) ? 1.0 : 0.0;
}

double cosinemfGrade(const double* p, double x, Corners at) {
  const double center = p[0], width = p[1];
  // Outside one width the cosine would rise again, so it is cut off where it reaches -1 and the
  // grade 0. Center 5 and width 4 give 0.5 at x = 6, half way down.
  if (at.lt(x, center - 0.5 * width) || at.gt(x, center + 0.5 * width)) return 0.0;
  return 0.5 * (1.0 + std::cos(2.0 / width * kPi * (x - center)));
}

double concavemfGrade(const double* p, double x, Corners at) {
  const double inflection = p[0], end = p[1];
  // The order of the two parameters gives the direction, and past end the grade stays 1. The
  // denominator is (end - inflection) + (end - x), above 0 in this branch. Inflection 0 and end 10
  // give 10 / 20 = 0.5 at x = 0 and 10 / 30 at x = -10: the grade thins out without a lower
  // corner.
  if (at.le(inflection, end) && at.lt(x, end)) {
    return (end - inflection) / (2.0 * end - inflection - x);
  }
  if (at.gt(inflection, end) && at.gt(x, end)) {
    return (inflection - end) / (-2.0 * end + inflection + x);
  }
  return 1.0;
}

double spikemfGrade(const double* p, double x) {
  // The grade is 1 at the center and exp(-5), about 0.007, at half a width from it; it has no
  // corners, so no tolerance applies.
  return std::exp(-std::fabs(10.0 / p[1] * (x - p[0])));
}

// The points (x, y) in order of x; the first y before them, the last after.
double discretemfGrade(const double* p, int count, double x, Corners at) {
  const std::ptrdiff_t points = count / 2;
  // Settling both ends first leaves x strictly between the first and last points, which the search
  // below takes for granted.
  if (at.le(x, p[0])) return p[1];
  if (at.ge(x, p[2 * (points - 1)])) return p[2 * points - 1];
  std::ptrdiff_t low = 0, high = points - 1;  // x lies in [x_low, x_high)
  // Halves the range until low and high are neighbours. For x = 2 among points at 0, 1, 3 and 7,
  // middle 1 moves low to 1, middle 2 moves high to 2, and the segment from 1 to 3 is left.
  while (high - low > 1) {
    const std::ptrdiff_t middle = (low + high) / 2;
    if (x < p[2 * middle]) {
      high = middle;
    } else {
      low = middle;
    }
  }
  const double x0 = p[2 * low], y0 = p[2 * low + 1], x1 = p[2 * high], y1 = p[2 * high + 1];
  // The next point's own grade on it, and in fuzzylite's dialect just short
  // of it (fuzzylite's tolerance looks forward only).
  if (at.eq(x, x1)) return y1;
  // checkDiscrete() asks for rising x, so x1 - x0 is not 0. Between (1, 0.2) and (3, 0.8), x = 2
  // gives 0.3 * 1 + 0.2 = 0.5.
  return (y1 - y0) / (x1 - x0) * (x - x0) + y0;
}

double shapeGrade(const MembershipSet& set, double x, GradeDialect dialect) {
  const Corners at = cornersOf(dialect);
  const double* p = set.parameters;
  switch (set.shape) {
    case Shape::kTrimf:
      return trimfGrade(p, x, at);
    case Shape::kTrapmf:
      return trapmfGrade(p, x, at);
    case Shape::kGaussmf:
      return gaussmfGrade(p, x);
    case Shape::kGauss2mf:
      return gauss2mfGrade(p, x, at);
    case Shape::kGbellmf:
      return gbellmfGrade(p, x);
    case Shape::kSigmf:
      return sigmfGrade(p, x);
    case Shape::kDsigmf:
      return dsigmfGrade(p, x, dialect);
    case Shape::kPsigmf:
      return psigmfGrade(p, x);
    case Shape::kPimf:
      return pimfGrade(p, x, at);
    case Shape::kSmf:
      return sRise(p[0], p[1], x, at);
    case Shape::kZmf:
      return zFall(p[0], p[1], x, at);
    case Shape::kRampmf:
      return rampmfGrade(p, x, at);
    case Shape::kRectmf:
      return rectmfGrade(p, x, at);
    case Shape::kCosinemf:
      return cosinemfGrade(p, x, at);
    case Shape::kConcavemf:
      return concavemfGrade(p, x, at);
    case Shape::kSpikemf:
      return spikemfGrade(p, x);
    case Shape::kDiscretemf:
      return discretemfGrade(p, set.parameterCount, x, at);
  }
  // Reached only by a value that is none of the enumerators; NaN keeps it from passing for a
  // grade.
  return std::numeric_limits<double>::quiet_NaN();
}

// clang-format off
const ShapeInfo kShapes[kShapeCount] = {
    {Shape::kTrimf, "trimf", 3, {"a", "b", "c"}, true},
    {Shape::kTrapmf, "trapmf", 4, {"a", "b", "c", "d"}, true},
    {Shape::kGaussmf, "gaussmf", 2, {"sigma", "c"}, true},
    {Shape::kGauss2mf, "gauss2mf", 4, {"sigma1", "c1", "sigma2", "c2"}, true},
    {Shape::kGbellmf, "gbellmf", 3, {"a", "b", "c"}, true},
    {Shape::kSigmf, "sigmf", 2, {"a", "c"}, true},
    {Shape::kDsigmf, "dsigmf", 4, {"a1", "c1", "a2", "c2"}, true},
    {Shape::kPsigmf, "psigmf", 4, {"a1", "c1", "a2", "c2"}, true},
    {Shape::kPimf, "pimf", 4, {"a", "b", "c", "d"}, true},
    {Shape::kSmf, "smf", 2, {"a", "b"}, true},
    {Shape::kZmf, "zmf", 2, {"a", "b"}, true},
    {Shape::kRampmf, "rampmf", 2, {"start", "end"}, false},
    {Shape::kRectmf, "rectmf", 2, {"start", "end"}, false},
    {Shape::kCosinemf, "cosinemf", 2, {"center", "width"}, false},
    {Shape::kConcavemf, "concavemf", 2, {"inflection", "end"}, false},
    {Shape::kSpikemf, "spikemf", 2, {"center", "width"}, false},
    {Shape::kDiscretemf, "discretemf", -1, {"x", "y"}, false},
};
// clang-format on

SetCheck refuse(int parameter, const char* reason) { return {false, parameter, reason}; }

// The corners p[first..last] in order, each no lower than the one before,
// the first below the last.
SetCheck checkOrder(const double* p, int first, int last) {
  // Equal neighbours pass, so 3, 5, 5 is a usable triangle with an upright right edge, while 5, 5,
  // 5 fails the width test after the loop. The fault is laid on the later parameter of a pair.
  for (int i = first + 1; i <= last; ++i) {
    if (p[i] < p[i - 1]) return refuse(i, "is below the parameter before it");
  }
  if (!(p[first] < p[last])) return refuse(last, "leaves the set no width");
  return {true, -1, nullptr};
}

SetCheck checkNonZero(const double* p, int i, const char* reason) {
  return p[i] != 0 ? SetCheck{true, -1, nullptr} : refuse(i, reason);
}

SetCheck checkDiscrete(const double* p, int count) {
  // Steps over x, y pairs, so the count has to be even, as checkSet() makes sure. Two points at
  // the same x are refused, since the slope between them would divide by 0.
  for (int i = 0; i < count; i += 2) {
    if (i > 0 && !(p[i] > p[i - 2])) return refuse(i, "is not above the x before it");
    if (!(p[i + 1] >= 0 && p[i + 1] <= 1)) return refuse(i + 1, "is a grade outside 0 to 1");
  }
  return {true, -1, nullptr};
}

SetCheck checkShape(const MembershipSet& set) {
  const double* p = set.parameters;
  // Reads as many parameters as the shape has and takes them for finite, both settled by
  // checkSet() before the call.
  switch (set.shape) {
    case Shape::kTrimf:
      return checkOrder(p, 0, 2);
    case Shape::kTrapmf:
    case Shape::kPimf:
      return checkOrder(p, 0, 3);
    case Shape::kSmf:
    case Shape::kZmf:
    case Shape::kRectmf:
      return checkOrder(p, 0, 1);
    case Shape::kGaussmf:
      return checkNonZero(p, 0, "is a width of 0");
    case Shape::kGauss2mf: {
      const SetCheck left = checkNonZero(p, 0, "is a width of 0");
      // The first fault found is the one reported; the second width is looked at only if the first
      // is usable.
      return left.usable ? checkNonZero(p, 2, "is a width of 0") : left;
    }
    case Shape::kGbellmf:
      return checkNonZero(p, 0, "is a width of 0");
    case Shape::kSigmf:
      return checkNonZero(p, 0, "is a slope of 0, 0.5 everywhere");
    case Shape::kDsigmf:
    case Shape::kPsigmf: {
      const SetCheck first = checkNonZero(p, 0, "is a slope of 0, 0.5 everywhere");
      return first.usable ? checkNonZero(p, 2, "is a slope of 0, 0.5 everywhere") : first;
    }
    case Shape::kRampmf:
    case Shape::kConcavemf:
      // Either order is good here, since the grades of both shapes read it as a direction.
      return p[0] != p[1] ? SetCheck{true, -1, nullptr} : refuse(1, "leaves the set no width");
    case Shape::kCosinemf:
    case Shape::kSpikemf:
      return p[1] > 0 ? SetCheck{true, -1, nullptr} : refuse(1, "is a width that is not above 0");
    case Shape::kDiscretemf:
      return checkDiscrete(p, set.parameterCount);
  }
  return refuse(-1, "is of no known shape");
}

bool isInteger(double x) { return std::floor(x) == x; }

}  // namespace

double grade(const MembershipSet& set, double x, GradeDialect dialect) {
  // NaN has to be caught before the shapes: every comparison with it is false, so sRise() would
  // fall through to 1 and zFall() to 0.
  if (std::isnan(x)) return x;
  return set.height * shapeGrade(set, x, dialect);
}

// Indexes the table by the enumerator's value, so kShapes has to stay in the order of the enum.
// There is no bounds test; checkSet() makes its own before it calls this.
const ShapeInfo& shapeInfo(Shape shape) { return kShapes[static_cast<int>(shape)]; }

bool shapeByName(const char* name, std::size_t length, Shape& shape) {
  for (const ShapeInfo& info : kShapes) {
    // The lengths are compared first, so memcmp stays within both names and `name` needs no
    // terminating null. Case counts, and `shape` is left as it was when nothing matches.
    if (std::strlen(info.fisName) == length && std::memcmp(info.fisName, name, length) == 0) {
      shape = info.shape;
      return true;
    }
  }
  return false;
}

SetCheck checkSet(const MembershipSet& set) {
  // As unsigned, a negative value becomes a very large one, so a single comparison refuses both
  // sides of the range before the table is indexed.
  if (static_cast<unsigned>(set.shape) >= static_cast<unsigned>(kShapeCount)) {
    return refuse(-1, "is of no known shape");
  }
  // A negative count in the table marks a shape with a varying number of parameters: x, y pairs,
  // at least two of them, so 4 numbers pass and 5 do not.
  const int wanted = shapeInfo(set.shape).parameterCount;
  if (wanted < 0 ? set.parameterCount < 4 || set.parameterCount > kMaxSetParameters ||
                       set.parameterCount % 2 != 0
                 : set.parameterCount != wanted) {
    static_assert(kMaxDiscretePoints == 16, "the words below say 16 points");
    return refuse(-1, wanted < 0 ? "needs 2 to 16 points, an x and a y each"
                                 : "has not the number of parameters of its shape");
  }
  for (int i = 0; i < set.parameterCount; ++i) {
    // Has to come before the size test, which a NaN would pass because its comparison is false.
    if (!std::isfinite(set.parameters[i])) return refuse(i, "is not a finite number");
    if (std::fabs(set.parameters[i]) > kMaxModelMagnitude) return refuse(i, "is too large");
  }
  // Put as "not within" so that a NaN height is refused too.
  if (!(set.height >= 0 && set.height <= 1)) return refuse(-1, "has a height outside 0 to 1");
  return checkShape(set);
}

bool octaveTakes(const MembershipSet& set) {
  const double* p = set.parameters;
  // Meant for a set that has passed checkSet(): the shape indexes the table unchecked, and the
  // default below accepts a gaussmf even with sigma 0.
  if (!shapeInfo(set.shape).inOctave || set.height != 1) return false;
  switch (set.shape) {
    case Shape::kTrimf:
      // Stricter than checkOrder(): a triangle 0, 0, 5 is usable here but has an upright edge, so
      // the answer is false. Trapezoids may still have b equal to c, a top of one point.
      return p[0] < p[1] && p[1] < p[2];
    case Shape::kTrapmf:
    case Shape::kPimf:
      return p[0] < p[1] && p[1] <= p[2] && p[2] < p[3];
    case Shape::kSmf:
    case Shape::kZmf:
      return p[0] < p[1];
    case Shape::kGbellmf:
      return p[0] != 0 && isInteger(p[1]);
    default:
      return true;
  }
}

// The norms' tests of a grade, in fuzzylite's dialect within its tolerance.
double algebraicProduct(double a, double b, GradeDialect) { return a * b; }
// Grades 0.7 and 0.6 give 0.3; 0.3 and 0.4 sum to less than 1 and give 0. The dialect goes unused,
// but every norm takes it so that all fit the one table.
double boundedDifference(double a, double b, GradeDialect) { return fuzzyMax(0.0, a + b - 1.0); }
double drasticProduct(double a, double b, GradeDialect dialect) {
  // Only a grade of 1 lets the other through: 1 and 0.4 give 0.4, 0.9 and 0.4 give 0.
  return cornersOf(dialect).eq(fuzzyMax(a, b), 1.0) ? fuzzyMin(a, b) : 0.0;
}
double einsteinProduct(double a, double b, GradeDialect) {
  // For grades from 0 to 1 the denominator lies between 1 and 2, so it needs no test for 0.
  return (a * b) / (2.0 - (a + b - a * b));
}
double hamacherProduct(double a, double b, GradeDialect dialect) {
  // Two grades of 0 would give 0 / 0, hence the case of its own. Grades 0.5 and 0.5 give 0.25 /
  // 0.75, a third.
  return cornersOf(dialect).eq(a + b, 0.0) ? 0.0 : (a * b) / (a + b - a * b);
}
double nilpotentMinimum(double a, double b, GradeDialect dialect) {
  // The sum has to pass 1: 0.6 and 0.5 give 0.5, but 0.5 and 0.5 give 0.
  return cornersOf(dialect).gt(a + b, 1.0) ? fuzzyMin(a, b) : 0.0;
}
double algebraicSum(double a, double b, GradeDialect) { return a + b - a * b; }
double boundedSum(double a, double b, GradeDialect) { return fuzzyMin(1.0, a + b); }
double drasticSum(double a, double b, GradeDialect dialect) {
  // Mirrors drasticProduct: 0 and 0.4 give 0.4, while 0.1 and 0.4 already give 1.
  return cornersOf(dialect).eq(fuzzyMin(a, b), 0.0) ? fuzzyMax(a, b) : 1.0;
}
double einsteinSum(double a, double b, GradeDialect) { return (a + b) / (1.0 + a * b); }
double hamacherSum(double a, double b, GradeDialect dialect) {
  // Two grades of 1 would give 0 / 0, hence the case of its own. Grades 0.5 and 0.5 give 0.5 /
  // 0.75, two thirds.
  return cornersOf(dialect).eq(a * b, 1.0) ? 1.0 : (a + b - 2.0 * a * b) / (1.0 - a * b);
}
double nilpotentMaximum(double a, double b, GradeDialect dialect) {
  // A sum of exactly 1 already gives 1, as 0.5 and 0.5 do; 0.3 and 0.4 give 0.4.
  return cornersOf(dialect).lt(a + b, 1.0) ? fuzzyMax(a, b) : 1.0;
}
// For two grades this equals boundedSum: 0.5 and 0.3 give 0.8 / 1, 0.8 and 0.7 give 1.5 / 1.5 = 1.
double normalizedSum(double a, double b, GradeDialect) { return (a + b) / fuzzyMax(1.0, a + b); }
// The result may pass 1, as 0.8 and 0.7 give 1.5, so a caller cannot take it for a grade.
double unboundedSum(double a, double b, GradeDialect) { return a + b; }

double minimumNorm(double a, double b, GradeDialect) { return fuzzyMin(a, b); }
double maximumNorm(double a, double b, GradeDialect) { return fuzzyMax(a, b); }

// clang-format off
const NormName kNormNames[] = {
    // name                 norm               t-norm Octave fuzzylite
    {"min",                 minimumNorm,       true,  true,  true},
    {"prod",                algebraicProduct,  true,  true,  true},
    {"algebraic_product",   algebraicProduct,  true,  true,  false},
    {"bounded_difference",  boundedDifference, true,  true,  true},
    {"drastic_product",     drasticProduct,    true,  true,  true},
    {"einstein_product",    einsteinProduct,   true,  true,  true},
    {"hamacher_product",    hamacherProduct,   true,  true,  true},
    {"nilpotent_minimum",   nilpotentMinimum,  true,  false, true},
    {"max",                 maximumNorm,       false, true,  true},
    {"sum",                 unboundedSum,      false, true,  true},
    {"probor",              algebraicSum,      false, false, true},
    {"algebraic_sum",       algebraicSum,      false, true,  false},
    {"bounded_sum",         boundedSum,        false, true,  true},
    {"drastic_sum",         drasticSum,        false, true,  true},
    {"einstein_sum",        einsteinSum,       false, true,  true},
    {"hamacher_sum",        hamacherSum,       false, true,  true},
    {"nilpotent_maximum",   nilpotentMaximum,  false, false, true},
    {"normalized_sum",      normalizedSum,     false, false, true},
};
// clang-format on
const int kNormNameCount = sizeof kNormNames / sizeof kNormNames[0];

const NormName* normByName(const char* name, std::size_t length) {
  // Bound by reference so that the pointer returned is into the table and stays valid for the
  // whole run. Two names may share a function, as prod and algebraic_product do, so different
  // pointers need not mean different norms. An unknown name gives nullptr.
  for (const NormName& entry : kNormNames) {
    if (std::strlen(entry.name) == length && std::memcmp(entry.name, name, length) == 0) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace fuzzy
