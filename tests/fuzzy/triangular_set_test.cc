/*
 * Checks that a triangular set grades a value by its place on the rising or falling edge, and that
 * the fuzzy operators pick the right operand. Expected grades come from hand-written tables of the
 * test support's fixture sets or of literal sets, so they stay put when the program's rules
 * change. The foot, peak and non-finite checks also walk the program's own rules, where they rely
 * on properties that hold for a set of any position. Grades are compared for exact equality, not
 * within a tolerance.
 */
#include "fuzzy/triangular_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fuzzy/operators.h"
#include "fuzzy/rule_base.h"
#include "support/evaluated_tables.h"

namespace fuzzy {
namespace {

struct Grade {
  double value;
  double grade;
};

// The set is held by reference to a fixture constant, which has static storage and so outlives the
// table.
struct SetGrades {
  const char* setName;
  const TriangularSet& set;
  std::vector<Grade> grades;
};

// Hand-computed grades at, near and beyond the feet and peaks of each set.
// clang-format off
const SetGrades kSetGrades[] = {
    {"12, 20, 28", kSpeedSet1, {
        {0, 0}, {11.5, 0}, {12, 0}, {12.5, 0.0625}, {13, 0.125}, {16, 0.5}, {19.5, 0.9375},
        {20, 1}, {24, 0.5}, {27.5, 0.0625}, {28, 0}, {28.5, 0}, {40, 0},
    }},
    {"20, 28, 36", kSpeedSet2, {
        {16, 0}, {20, 0}, {24, 0.5}, {28, 1}, {32, 0.5}, {36, 0}, {36.5, 0},
    }},
    {"500, 700, 900", kDistanceSet1, {
        {499, 0}, {500, 0}, {501, 0.005}, {520, 0.1}, {560, 0.3}, {600, 0.5}, {700, 1},
        {701, 0.995}, {800, 0.5}, {880, 0.1}, {899, 0.005}, {900, 0}, {901, 0},
    }},
    {"300, 500, 700", kDistanceSet2, {
        {280, 0}, {300, 0}, {320, 0.1}, {400, 0.5}, {500, 1}, {560, 0.7}, {640, 0.3}, {700, 0},
        {720, 0},
    }},
    {"2, 4, 6", kBrakeSet1, {
        {1.75, 0}, {2, 0}, {2.25, 0.125}, {2.5, 0.25}, {3, 0.5}, {4, 1}, {5, 0.5}, {5.75, 0.125},
        {6, 0}, {6.25, 0},
    }},
    {"3, 5, 7", kBrakeSet2, {
        {2, 0}, {3, 0}, {4, 0.5}, {5, 1}, {6, 0.5}, {7, 0}, {8, 0},
    }},
};
// clang-format on

TEST(Membership, GradesAtNearAndBeyondFeetAndPeaks) {
  for (const SetGrades& set : kSetGrades) {
    for (const Grade& c : set.grades) {
      // Whole numbers: the grade is the nearest double (0.005 at 501).
      EXPECT_EQ(membership(set.set, c.value), c.grade) << set.setName << " at " << c.value;
    }
  }
}

// The fixture's sets and every set of the program's rules.
std::vector<const TriangularSet*> everySet() {
  std::vector<const TriangularSet*> sets = {&kSpeedSet1, &kDistanceSet1, &kBrakeSet1,
                                            &kSpeedSet2, &kDistanceSet2, &kBrakeSet2};
  // The loop variable must stay a reference: the pointers stored go into kRules itself, and a
  // copied rule would leave them dangling once its turn ends.
  for (const FuzzyRule& rule : kRules) {
    sets.insert(sets.end(), {&rule.speedSet, &rule.distanceSet, &rule.brakeSet});
  }
  return sets;
}

TEST(Membership, FeetGradeExactlyPositiveZero) {
  for (const TriangularSet* set : everySet()) {
    for (double foot : {set->lowerFoot, set->upperFoot}) {
      const double grade = membership(*set, foot);
      EXPECT_EQ(grade, 0.0) << "foot " << foot;
      // The comparison above takes -0.0 as equal to 0.0, so the sign needs a check of its own.
      EXPECT_FALSE(std::signbit(grade)) << "foot " << foot;
    }
    EXPECT_EQ(membership(*set, set->peak), 1.0);
  }
}

TEST(Membership, NonFiniteValuesGradeZero) {
  const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (const TriangularSet* set : everySet()) {
    // A NaN passed through as the grade would fail here, since NaN equals nothing.
    for (double value : values) EXPECT_EQ(membership(*set, value), 0.0) << value;
  }
}

// Where the distance from the foot and the edge's width are exact (whole
// numbers), the grade is their quotient correctly rounded: the double nearest
// 0.1 for 1 of 10 (not 1 - 0.9, 0.099999999999999978), as Octave's and
// fuzzylite's triangles give it, so that their readings of the FIS file agree
// to 17 digits.
TEST(Membership, CorrectlyRoundedWhereAnEdgeIsExact) {
  struct Case {
    TriangularSet set;
    double value, grade;
  };
  // On the falling edge the distance is taken from the upper foot: 19 in {0, 10, 20} is 1 of 10,
  // so 0.1. The comparison must be EXPECT_EQ, as EXPECT_DOUBLE_EQ allows 4 units in the last place
  // and would let 1 - 0.9 pass for 0.1.
  const Case cases[] = {
      {{0, 10, 20}, 1, 0.1},      {{0, 10, 20}, 3, 0.3},        {{0, 10, 20}, 19, 0.1},
      {{0, 10, 20}, 13, 0.7},     {{300, 500, 700}, 310, 0.05}, {{500, 700, 900}, 520, 0.1},
      {{0, 3, 6}, 1, 1.0 / 3},    {{0, 3, 6}, 5, 1.0 / 3},      {{12, 20, 28}, 13, 0.125},
      {{-30, -10, 0}, -29, 0.05},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(membership(c.set, c.value), c.grade)
        << c.set.lowerFoot << " " << c.set.peak << " " << c.set.upperFoot << " at " << c.value;
  }
}

// Sets that a user may draw: edges of different widths.
TEST(Membership, AsymmetricSets) {
  struct Case {
    TriangularSet set;
    double value, grade;
  };
  // Each edge is measured by its own width: in {0, 10, 50}, 5 is 5 of 10 and 30 is 20 of 40, both
  // 0.5. Dividing by the rising width on both sides would give 2 at 30.
  const Case cases[] = {
      {{260, 460, 660}, 460, 1}, {{260, 460, 660}, 360, 0.5}, {{0, 10, 50}, 5, 0.5},
      {{0, 10, 50}, 30, 0.5},    {{0, 10, 50}, 50, 0},        {{0, 10, 50}, 0, 0},
      {{30, 36, 40}, 38, 0.5},   {{30, 36, 40}, 33, 0.5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(membership(c.set, c.value), c.grade)
        << c.set.lowerFoot << " " << c.set.peak << " " << c.set.upperFoot << " at " << c.value;
  }
}

TEST(Membership, WellFormedSetsHaveOrderedFeetAndWidth) {
  EXPECT_TRUE(isWellFormed(TriangularSet{12, 20, 28}));
  EXPECT_TRUE(isWellFormed(TriangularSet{0, 10, 200}));
  // Both edges need a width above zero, since the grade is a quotient by that width; a peak on
  // either foot is refused, not just one outside the feet.
  EXPECT_FALSE(isWellFormed(TriangularSet{0, 0, 200}));
  EXPECT_FALSE(isWellFormed(TriangularSet{32, 40, 40}));
  EXPECT_FALSE(isWellFormed(TriangularSet{20, 12, 28}));
  EXPECT_FALSE(isWellFormed(TriangularSet{12, 30, 28}));
  EXPECT_FALSE(isWellFormed(TriangularSet{5, 5, 5}));
}

// Both operators act as if they tested a <= b: a tie gives fuzzyMin its first operand and fuzzyMax
// its second, and a NaN, which fails the test, gives the reverse. std::min and std::max would not
// pass, as they keep the first operand in both cases. Signed zeros make the choice visible in a
// tie.
TEST(Operators, TiesAndNaNPickTheDocumentedOperand) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(std::signbit(fuzzyMin(+0.0, -0.0)));
  EXPECT_TRUE(std::signbit(fuzzyMin(-0.0, +0.0)));
  EXPECT_TRUE(std::signbit(fuzzyMax(+0.0, -0.0)));
  EXPECT_FALSE(std::signbit(fuzzyMax(-0.0, +0.0)));

  EXPECT_TRUE(std::isnan(fuzzyMin(0.5, nan)));
  EXPECT_EQ(fuzzyMin(nan, 0.5), 0.5);
  EXPECT_TRUE(std::isnan(fuzzyMax(nan, 0.5)));
  EXPECT_EQ(fuzzyMax(0.5, nan), 0.5);

  EXPECT_EQ(fuzzyMin(0.3, 0.7), 0.3);
  EXPECT_EQ(fuzzyMin(0.7, 0.3), 0.3);
  EXPECT_EQ(fuzzyMax(0.3, 0.7), 0.7);
  EXPECT_EQ(fuzzyMax(0.7, 0.3), 0.7);
}

TEST(Operators, MinProductScalesTheSmallerGrade) {
  struct Case {
    double a, b, c, expected;
  };
  const Case cases[] = {{0.5, 0.3, 0.5, 0.15}, {1, 0.1, 1, 0.1}, {0, 0.7, 0, 0}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    // A product such as 0.3 * 0.5 may round away from the literal 0.15, so a few units in the last
    // place are allowed here.
    EXPECT_DOUBLE_EQ(minProduct(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
  }
}

}  // namespace
}  // namespace fuzzy
