/*
 * Exercises membership sets from lookup by name through validation to grading, and then the norms
 * that combine grades. The tests build their sets with one helper and share a constant table with
 * one usable set per shape; the first test holds that table to the number of shapes, and the
 * sweeps over NaN and over the range rely on it to reach each shape. Bad sets are built apart and
 * go only to the check, not to grading. No test changes shared state, so they can run in any
 * order.
 */
#include "fuzzy/membership.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

#include "fuzzy/operators.h"

namespace fuzzy {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The set starts zeroed, so parameterCount serves both as the next free index and, at the end, as
// the count: {0.5, 1, 1.5} fills indices 0 to 2 and leaves 3. Nothing is validated here, which
// lets the refusal tests build bad sets. The list must fit the parameters array, since its length
// is not checked either.
MembershipSet setOf(Shape shape, std::initializer_list<double> parameters, double height = 1) {
  MembershipSet set{};
  set.shape = shape;
  set.height = height;
  for (double p : parameters) set.parameters[set.parameterCount++] = p;
  return set;
}

// One usable set of each shape, from the tools' example files.
const MembershipSet kOneOfEach[] = {
    setOf(Shape::kTrimf, {0.5, 1, 1.5}),
    setOf(Shape::kTrapmf, {1, 1.25, 1.75, 2}),
    setOf(Shape::kGaussmf, {0.2, 3}),
    setOf(Shape::kGauss2mf, {0.1, 3.5, 0.3, 3.3}),
    setOf(Shape::kGbellmf, {0.25, 3, 4}),
    setOf(Shape::kSigmf, {-20, 0.5}),
    setOf(Shape::kDsigmf, {10, 4.75, 30, 5.25}),
    setOf(Shape::kPsigmf, {20, 5.25, -10, 5.75}),
    setOf(Shape::kPimf, {4, 4.5, 4.5, 5}),
    setOf(Shape::kSmf, {5.5, 6.5}),
    setOf(Shape::kZmf, {0, 1}),
    setOf(Shape::kRampmf, {1, 0}),
    setOf(Shape::kRectmf, {1.75, 2.25}),
    setOf(Shape::kCosinemf, {3.25, 0.65}),
    setOf(Shape::kConcavemf, {0.85, 0.25}),
    setOf(Shape::kSpikemf, {3.64, 1.04}),
    setOf(Shape::kDiscretemf, {2, 0, 2.25, 1, 2.5, 0.5, 2.75, 1, 3, 0}),
};

TEST(Membership, OneSetOfEveryShapeIsUsable) {
  // A shape added to the enum fails here until the table has a set for it. Only the count is
  // compared, so the table must keep to one set for each shape.
  ASSERT_EQ(sizeof kOneOfEach / sizeof kOneOfEach[0], static_cast<std::size_t>(kShapeCount));
  for (const MembershipSet& set : kOneOfEach) {
    EXPECT_TRUE(checkSet(set).usable) << shapeInfo(set.shape).fisName;
  }
}

TEST(Membership, EveryShapeIsFoundByItsFisNameAndNoOther) {
  for (int s = 0; s < kShapeCount; ++s) {
    const ShapeInfo& info = shapeInfo(static_cast<Shape>(s));
    // The enum value and its info must agree, since the cast from a plain index is how these tests
    // walk the shapes.
    EXPECT_EQ(static_cast<int>(info.shape), s);
    Shape found = Shape::kTrimf;
    ASSERT_TRUE(shapeByName(info.fisName, std::strlen(info.fisName), found)) << info.fisName;
    EXPECT_EQ(found, info.shape);
  }
  Shape found = Shape::kTrimf;
  // The match is exact: case counts, a trailing blank counts, and a mere beginning of a name is
  // not enough.
  for (const char* name : {"TRIMF", "trimf ", "trim", "", "constant", "linear", "binarymf"}) {
    EXPECT_FALSE(shapeByName(name, std::strlen(name), found)) << "'" << name << "'";
  }
  // Only as long as it is said: "trimfx" cut to five letters is trimf.
  EXPECT_TRUE(shapeByName("trimfx", 5, found));
}

// A NaN has no grade: fuzzylite's answer, in place of Octave's (1 for trimf,
// 0 for pimf, whichever branch its min and max leave).
TEST(Membership, NaNGradesNaNInEveryShapeAndDialect) {
  for (const MembershipSet& set : kOneOfEach) {
    // NaN equals nothing, itself included, so only isnan can confirm the answer.
    EXPECT_TRUE(std::isnan(grade(set, kNaN))) << shapeInfo(set.shape).fisName;
    EXPECT_TRUE(std::isnan(grade(set, kNaN, GradeDialect::kFuzzylite)))
        << shapeInfo(set.shape).fisName;
  }
}

// Over and beyond each set, at the infinities too: a grade from 0 to the height.
TEST(Membership, GradesLieFromZeroToTheHeight) {
  for (const MembershipSet& shape : kOneOfEach) {
    // The height is lowered because at 1 a grade that ignored it would still pass; at 0.5 such a
    // grade shows wherever it rises above 0.5.
    const MembershipSet set = [&] {
      MembershipSet lower = shape;
      lower.height = 0.5;
      return lower;
    }();
    for (double x : {-kInf, -1e9, kInf, 1e9}) {
      const double g = grade(set, x);
      // A NaN, which an infinite x can produce from inf - inf or inf / inf, fails both comparisons
      // and so fails the test too. Only the default dialect is held to this range, for fuzzylite's
      // triangle may fall just below 0, as the dialect cases show.
      EXPECT_TRUE(g >= 0 && g <= 0.5) << shapeInfo(set.shape).fisName << " at " << x << ": " << g;
    }
    for (int i = 0; i <= 1000; ++i) {
      // Steps of 0.009 from -1 to 8, which spans the whole table, whose feet and centres lie
      // between 0 and 6.5.
      const double x = -1 + 9.0 * i / 1000;
      const double g = grade(set, x);
      EXPECT_TRUE(g >= 0 && g <= 0.5) << shapeInfo(set.shape).fisName << " at " << x << ": " << g;
    }
  }
}

// Where the tools define one shape differently, as each of them answers
// (values that Octave 7.3 with its toolkit 0.4.6 and fuzzylite 6.0 gave).
TEST(Membership, EachDialectAnswersAsItsTool) {
  struct Case {
    const char* difference;
    MembershipSet set;
    double x;
    double octave;
    double fuzzylite;
  };
  // The first case by hand: at 5 the sigmoids are 1 / (1 + e^7.5), about 0.00055, and 1 / (1 +
  // e^-2.5), about 0.92414. Their difference is about -0.92359, which one dialect cuts to 0 and
  // the other turns positive. In the last, (1.5 - 1.5000005) / 0.5 gives about -1e-6.
  const Case kCases[] = {
      {"dsigmf below 0: Octave keeps 0, fuzzylite the absolute value",
       setOf(Shape::kDsigmf, {30, 5.25, 10, 4.75}), 5, 0, 0.92358904134183295},
      {"a corner within 1e-6 is the corner to fuzzylite", setOf(Shape::kRectmf, {1.75, 2.25}),
       1.7499994999999999, 0, 1},
      {"just beyond a foot fuzzylite's triangle grades below 0",
       setOf(Shape::kTrimf, {0.5, 1, 1.5}), 1.5000005000000001, 0, -1.000000000139778e-06},
  };
  for (const Case& c : kCases) {
    // The comparison is exact, with no tolerance, so even reordering the arithmetic of a grade can
    // fail here in the last bit.
    EXPECT_EQ(grade(c.set, c.x, GradeDialect::kOctave), c.octave) << c.difference;
    EXPECT_EQ(grade(c.set, c.x, GradeDialect::kFuzzylite), c.fuzzylite) << c.difference;
  }
}

TEST(Membership, OctaveRefusesUprightEdgesFractionalSlopesAndHeights) {
  EXPECT_TRUE(octaveTakes(setOf(Shape::kTrimf, {0.5, 1, 1.5})));
  // Two equal neighbours make the upright edge, on the left here and on the right in the trapezoid
  // below. Such a set is refused for Octave only; the general check objects when no width is left
  // at all.
  EXPECT_FALSE(octaveTakes(setOf(Shape::kTrimf, {1, 1, 2})));
  EXPECT_FALSE(octaveTakes(setOf(Shape::kTrapmf, {0, 1, 2, 2})));
  EXPECT_TRUE(octaveTakes(setOf(Shape::kGbellmf, {1, 3, 0})));
  EXPECT_FALSE(octaveTakes(setOf(Shape::kGbellmf, {1, 2.5, 0})));
  EXPECT_FALSE(octaveTakes(setOf(Shape::kTrimf, {0.5, 1, 1.5}, 0.5)));
  EXPECT_FALSE(octaveTakes(setOf(Shape::kRampmf, {0, 1})));
}

// Hostile sets: each refused, naming the parameter and saying why.
TEST(Membership, HostileSetsAreRefusedInWordsNamingTheParameter) {
  struct Case {
    MembershipSet set;
    // Counted from 0; -1 when the fault lies in the set as a whole, such as its count, height or
    // shape.
    int parameter;
    const char* reason;
  };
  MembershipSet tooMany = setOf(Shape::kDiscretemf, {});
  // The count is raised by one whole point, an x and a y, without any parameter being written. It
  // must therefore be refused before it is used to read parameters.
  tooMany.parameterCount = kMaxSetParameters + 2;
  MembershipSet unknown = setOf(Shape::kTrimf, {0, 1, 2});
  // One past the last valid shape, so the check must refuse it before using it to look anything
  // up.
  unknown.shape = static_cast<Shape>(kShapeCount);
  // The first offending parameter is the one named: {2, 1, 0} falls twice and gives 1. A missing
  // width is named at the last corner, so {1, 1, 1} gives 2. In a discrete set x and y alternate,
  // so index 4 is the third point's x. The NaN height guards against a test written as "below 0 or
  // above 1", which NaN would pass.
  const Case kCases[] = {
      {setOf(Shape::kTrimf, {0, kNaN, 2}), 1, "is not a finite number"},
      {setOf(Shape::kGaussmf, {kInf, 0}), 0, "is not a finite number"},
      {setOf(Shape::kSigmf, {1, -kInf}), 1, "is not a finite number"},
      {setOf(Shape::kTrapmf, {0, 1, 2, 1e300}), 3, "is too large"},
      {setOf(Shape::kTrimf, {2, 1, 0}), 1, "is below the parameter before it"},
      {setOf(Shape::kTrimf, {1, 1, 1}), 2, "leaves the set no width"},
      {setOf(Shape::kTrapmf, {0, 2, 1, 3}), 2, "is below the parameter before it"},
      {setOf(Shape::kPimf, {0, 0, 0, 0}), 3, "leaves the set no width"},
      {setOf(Shape::kSmf, {2, 1}), 1, "is below the parameter before it"},
      {setOf(Shape::kZmf, {1, 1}), 1, "leaves the set no width"},
      {setOf(Shape::kRectmf, {2, 2}), 1, "leaves the set no width"},
      {setOf(Shape::kRampmf, {3, 3}), 1, "leaves the set no width"},
      {setOf(Shape::kConcavemf, {3, 3}), 1, "leaves the set no width"},
      {setOf(Shape::kGaussmf, {0, 1}), 0, "is a width of 0"},
      {setOf(Shape::kGauss2mf, {1, 0, 0, 1}), 2, "is a width of 0"},
      {setOf(Shape::kGbellmf, {0, 2, 1}), 0, "is a width of 0"},
      {setOf(Shape::kSigmf, {0, 1}), 0, "is a slope of 0, 0.5 everywhere"},
      {setOf(Shape::kPsigmf, {1, 0, 0, 1}), 2, "is a slope of 0, 0.5 everywhere"},
      {setOf(Shape::kCosinemf, {1, 0}), 1, "is a width that is not above 0"},
      {setOf(Shape::kSpikemf, {1, -1}), 1, "is a width that is not above 0"},
      {setOf(Shape::kDiscretemf, {0, 0, 2, 1, 1, 0}), 4, "is not above the x before it"},
      {setOf(Shape::kDiscretemf, {0, 0, 0, 1}), 2, "is not above the x before it"},
      {setOf(Shape::kDiscretemf, {0, 0, 1, 1.5}), 3, "is a grade outside 0 to 1"},
      {setOf(Shape::kDiscretemf, {0, 0, 1}), -1, "needs 2 to 16 points, an x and a y each"},
      {setOf(Shape::kDiscretemf, {0, 0}), -1, "needs 2 to 16 points, an x and a y each"},
      {tooMany, -1, "needs 2 to 16 points, an x and a y each"},
      {setOf(Shape::kTrimf, {0, 1}), -1, "has not the number of parameters of its shape"},
      {setOf(Shape::kTrimf, {0, 1, 2}, 1.5), -1, "has a height outside 0 to 1"},
      {setOf(Shape::kTrimf, {0, 1, 2}, kNaN), -1, "has a height outside 0 to 1"},
      {unknown, -1, "is of no known shape"},
  };
  for (const Case& c : kCases) {
    const SetCheck check = checkSet(c.set);
    const std::string what =
        std::string(c.reason) + " (parameter " + std::to_string(c.parameter) + ")";
    EXPECT_FALSE(check.usable) << what;
    EXPECT_EQ(check.parameter, c.parameter) << what;
    ASSERT_NE(check.reason, nullptr) << what;
    EXPECT_STREQ(check.reason, c.reason) << what;
  }
}

TEST(Membership, EachToolsSpellingNamesOneNorm) {
  for (int n = 0; n < kNormNameCount; ++n) {
    const NormName& entry = kNormNames[n];
    // Comparing addresses also keeps the names unique: of two entries with one name, the lookup
    // could return only one, and the other would fail.
    EXPECT_EQ(normByName(entry.name, std::strlen(entry.name)), &entry) << entry.name;
    EXPECT_TRUE(entry.inOctave || entry.inFuzzylite) << entry.name;
  }
  // Gives null for an unknown name, so only names known to be in the table may be dereferenced
  // below.
  const auto norm = [](const char* name) { return normByName(name, std::strlen(name)); };
  EXPECT_EQ(norm("prod")->norm, norm("algebraic_product")->norm);
  EXPECT_EQ(norm("probor")->norm, norm("algebraic_sum")->norm);
  EXPECT_EQ(norm("sum")->norm, unboundedSum);
  EXPECT_TRUE(norm("einstein_product")->isTNorm);
  EXPECT_FALSE(norm("einstein_sum")->isTNorm);
  for (const char* name : {"MIN", "minimum", "", "unbounded_sum", "probor "}) {
    EXPECT_EQ(norm(name), nullptr) << "'" << name << "'";
  }
}

// The t-norms have 1 and the s-norms 0 for identity, in both dialects: a
// rule of one antecedent fires with its grade.
TEST(Membership, NormsKeepAGradeWithTheirIdentity) {
  for (int n = 0; n < kNormNameCount; ++n) {
    const NormName& entry = kNormNames[n];
    const double identity = entry.isTNorm ? 1.0 : 0.0;
    for (GradeDialect dialect : {GradeDialect::kOctave, GradeDialect::kFuzzylite}) {
      for (double g : {0.0, 0.25, 0.5, 1.0}) {
        // Both argument orders are tried, since a norm need not treat its arguments alike. Exact
        // equality is fair because these grades are exact in binary: 0.25 * 1 is 0.25, and probor
        // gives 0.25 + 0 - 0.25 * 0, again 0.25.
        EXPECT_EQ(entry.norm(g, identity, dialect), g) << entry.name << " of " << g;
        EXPECT_EQ(entry.norm(identity, g, dialect), g) << entry.name << " of " << g;
      }
    }
  }
}

}  // namespace
}  // namespace fuzzy
