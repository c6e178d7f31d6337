#ifndef FUZZYBRAKE_FUZZY_MEMBERSHIP_H_
#define FUZZYBRAKE_FUZZY_MEMBERSHIP_H_

// Every membership shape of the field's two free tools, Octave's
// fuzzy-logic toolkit and fuzzylite, by the names and parameter orders their
// FIS files use, each graded as its tool defines it; and the norms that
// rules combine grades with, by each tool's names. Plain records, pure
// functions.
//
// Where the tools differ on a shape of one name, the grade follows Octave
// (GradeDialect::kOctave) unless fuzzylite's is asked for:
//  - fuzzylite takes two numbers within 1e-6 of each other as equal wherever
//    a shape compares x with a corner, Octave compares exactly;
//  - dsigmf: Octave keeps the difference of the two sigmoids within 0 to 1,
//    fuzzylite takes its absolute value (they differ where the first sigmoid
//    is below the second);
//  - a NaN grades NaN in both dialects (fuzzylite's); Octave's min and max
//    pass over a NaN, so its grade of NaN is whichever branch remains: 1 for
//    trimf, trapmf, dsigmf and smf, 0 for pimf and zmf.
// Octave has no rampmf, rectmf, cosinemf, concavemf, spikemf or
// discretemf: fuzzylite's definitions serve in both dialects.
// Octave refuses some sets that fuzzylite and this library take (see
// octaveTakes): an upright edge of trimf or trapmf, gbellmf with a slope that
// is not an integer, and the height that fuzzylite writes as one parameter
// more.

#include <cstddef>

namespace fuzzy {

// Every corner, width and slope of a set lies within this of 0: differences
// of two of them are then exact enough and never overflow.
inline constexpr double kMaxModelMagnitude = 1e9;

// Parameters of one set. Inline, so that a set is a plain value that copies
// as a snapshot; discretemf's 16 points are three times the largest of the
// tools' examples.
inline constexpr int kMaxSetParameters = 32;
inline constexpr int kMaxDiscretePoints = kMaxSetParameters / 2;

// The shapes, each after its FIS name.
enum class Shape {
  kTrimf,       // a b c: feet a, c and peak b
  kTrapmf,      // a b c d: feet a, d and shoulders b, c
  kGaussmf,     // sigma c
  kGauss2mf,    // sigma1 c1 sigma2 c2: left half of one, right half of the other, 1 between
  kGbellmf,     // a b c: 1 / (1 + |(x - c) / a|^(2b))
  kSigmf,       // a c: 1 / (1 + exp(-a (x - c)))
  kDsigmf,      // a1 c1 a2 c2: the first sigmoid less the second
  kPsigmf,      // a1 c1 a2 c2: the two sigmoids' product
  kPimf,        // a b c d: smf's rise from a to b, 1, zmf's fall from c to d
  kSmf,         // a b: 0 up to a, a spline to 1 at b
  kZmf,         // a b: 1 up to a, a spline to 0 at b
  kRampmf,      // start end: 0 at start, 1 at end, either way round
  kRectmf,      // start end: 1 from start to end
  kCosinemf,    // center width: a raised cosine over the width
  kConcavemf,   // inflection end: 0.5 at the inflection, 1 from the end on
  kSpikemf,     // center width: exp(-|10 (x - center) / width|)
  kDiscretemf,  // x1 y1 ... xn yn: straight lines between the points
};
inline constexpr int kShapeCount = static_cast<int>(Shape::kDiscretemf) + 1;

// A fuzzy set of any shape. `height` scales the grade, as fuzzylite's terms
// have one (1 in every Octave set).
struct MembershipSet {
  Shape shape;
  int parameterCount;
  double parameters[kMaxSetParameters];
  double height;
};

// fuzzylite's default for when two numbers are one: at a set's corners, a
// norm's tests, the defuzzifiers' maximum and a rule's firing.
inline constexpr double kFuzzyliteTolerance = 1e-6;

// The two tools' rules where they define one shape differently.
enum class GradeDialect { kOctave, kFuzzylite };

// The grade of `x` in a set that checkSet() passes.
double grade(const MembershipSet& set, double x, GradeDialect dialect = GradeDialect::kOctave);

// A shape's FIS name ("trimf"), its parameter count (-1 for discretemf: an
// even count from 4 to kMaxSetParameters), the names of its parameters, and
// which tools define it.
struct ShapeInfo {
  Shape shape;
  const char* fisName;
  int parameterCount;
  const char* parameterNames[4];
  bool inOctave;
};
const ShapeInfo& shapeInfo(Shape shape);
// The shape of a FIS name; false when no tool names a shape so.
bool shapeByName(const char* name, std::size_t length, Shape& shape);

// Why checkSet() refuses a set: `reason` says it in words, about parameter
// `parameter` (counting from 0, or -1 for the set as a whole). The grades of
// a set it passes are numbers from 0 to its height at every x but NaN; in
// fuzzylite's dialect also a little below 0 within 1e-6 beyond a foot of
// trimf and trapmf, as fuzzylite's own are.
struct SetCheck {
  bool usable;
  int parameter;
  const char* reason;
};
SetCheck checkSet(const MembershipSet& set);
// Whether Octave's toolkit takes the set (its own parameter checks).
bool octaveTakes(const MembershipSet& set);

// The norms that combine two grades: t-norms for AND and implication,
// s-norms for OR and aggregation. Octave and fuzzylite agree on every one
// both have, but that fuzzylite takes numbers within 1e-6 as equal where a
// norm tests a grade (drastic, Hamacher, nilpotent ones); `dialect` picks.
// Of three grades or more, Octave's AND and OR take the drastic norms of the
// whole vector at once (drastic_product is the minimum wherever one grade is
// 1), not one pair after another as the norm is defined and fuzzylite does:
// drastic_product(0.5, 0.5, 1) is 0.5 to Octave, 0 to fuzzylite.
// The minimum and the maximum are fuzzyMin and fuzzyMax (operators.h), with
// their tie rules.
double minimumNorm(double a, double b, GradeDialect dialect);
double maximumNorm(double a, double b, GradeDialect dialect);
double algebraicProduct(double a, double b, GradeDialect dialect);
double boundedDifference(double a, double b, GradeDialect dialect);
double drasticProduct(double a, double b, GradeDialect dialect);
double einsteinProduct(double a, double b, GradeDialect dialect);
// 0 at (0, 0), the limit, as fuzzylite and Octave's rules have it (Octave's
// two-operand form, which its implication takes, gives 0/0 there).
double hamacherProduct(double a, double b, GradeDialect dialect);
double nilpotentMinimum(double a, double b, GradeDialect dialect);
double algebraicSum(double a, double b, GradeDialect dialect);
double boundedSum(double a, double b, GradeDialect dialect);
double drasticSum(double a, double b, GradeDialect dialect);
double einsteinSum(double a, double b, GradeDialect dialect);
// 1 at (1, 1), the limit, as fuzzylite and Octave's rules have it.
double hamacherSum(double a, double b, GradeDialect dialect);
double nilpotentMaximum(double a, double b, GradeDialect dialect);
double normalizedSum(double a, double b, GradeDialect dialect);
double unboundedSum(double a, double b, GradeDialect dialect);

// A norm by a name either tool gives it in a FIS file. Octave's toolkit
// takes algebraic_* and no probor, nilpotent_* or normalized_sum; fuzzylite
// takes probor and no algebraic_*; both take prod and sum.
using Norm = double (*)(double, double, GradeDialect);
struct NormName {
  const char* name;
  Norm norm;
  bool isTNorm;  // a t-norm (AND, implication), else an s-norm (OR, aggregation)
  bool inOctave;
  bool inFuzzylite;
};
extern const NormName kNormNames[];
extern const int kNormNameCount;
// The norm of `name`, or nullptr.
const NormName* normByName(const char* name, std::size_t length);

}  // namespace fuzzy

#endif  // FUZZYBRAKE_FUZZY_MEMBERSHIP_H_
