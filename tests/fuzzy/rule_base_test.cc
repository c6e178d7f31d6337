#include "fuzzy/rule_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "support/evaluated_tables.h"

namespace fuzzy {
namespace {

// The fixture's own grid, on which its counts, sums and distributions below
// were worked out by hand. The program's grid is the header's and may be any
// other: the fixture's rules are graded here point by point with gradeRecord,
// and the tests on the program's grid hold evaluateRules and aggregateRules
// to the same grades and their largest, whatever that grid is.
constexpr SampleAxis kHandSpeed{0, 4, 40};
// The three numbers of an axis are first, step and last, so the hand grid has 11 speeds, 51
// distances and 11 brakes, 6171 points in all.
constexpr SampleAxis kHandDistance{0, 20, 1000};
constexpr SampleAxis kHandBrake{0, 1, 10};
constexpr int kHandPointCount = kHandSpeed.count() * kHandDistance.count() * kHandBrake.count();

// The index of (speed, distance, brake) on the hand grid, brake fastest.
constexpr int handIndex(int speed, int distance, int brake) {
  return (kHandSpeed.indexOf(speed) * kHandDistance.count() + kHandDistance.indexOf(distance)) *
             kHandBrake.count() +
         kHandBrake.indexOf(brake);
}

// Rules graded at every point of the hand grid, and their aggregate: the
// largest output at each point.
struct HandTables {
  std::vector<std::vector<GridRecord>> rules;
  std::vector<double> totalMui;
};

HandTables gradedOnTheHandGrid(const FuzzyRule* rules, int count) {
  HandTables tables{std::vector<std::vector<GridRecord>>(count),
                    std::vector<double>(kHandPointCount, 0)};
  for (int r = 0; r < count; ++r) {
    for (int s = kHandSpeed.first; s <= kHandSpeed.last; s += kHandSpeed.step) {
      for (int d = kHandDistance.first; d <= kHandDistance.last; d += kHandDistance.step) {
        for (int b = kHandBrake.first; b <= kHandBrake.last; b += kHandBrake.step) {
          GridRecord record{};
          record.speed = s;
          record.distance = d;
          record.brake = b;
          gradeRecord(rules[r], record);
          tables.rules[r].push_back(record);
          double& total = tables.totalMui[handIndex(s, d, b)];
          total = std::max(total, record.muRule);
        }
      }
    }
  }
  return tables;
}

// The fixture's two rules evaluated once as a run evaluates its rule base, on
// the program's grid, and graded on the hand grid.
class EvaluatedRuleBase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tables_ = evaluatedFixture();
    hand_ = std::make_unique<HandTables>(gradedOnTheHandGrid(kFixtureRules, kFixtureRuleCount));
  }
  static void TearDownTestSuite() {
    tables_.reset();
    hand_.reset();
  }

  static const RuleTable& rule1() { return tables_->ruleTables[0]; }
  static const RuleTable& rule2() { return tables_->ruleTables[1]; }
  static const TotalMuiColumn& totalMui() { return tables_->totalMui; }
  static const std::vector<GridRecord>& handRule1() { return hand_->rules[0]; }
  static const std::vector<GridRecord>& handRule2() { return hand_->rules[1]; }
  static const std::vector<double>& handTotalMui() { return hand_->totalMui; }

  // How often each value occurs on the hand grid, counted in twentieths:
  // every output there is a whole number of them.
  template <typename ValueAt>
  static std::map<long, int> twentiethsHistogram(ValueAt valueAt) {
    std::map<long, int> histogram;
    for (int i = 0; i < kHandPointCount; ++i) ++histogram[std::lround(valueAt(i) * 20)];
    return histogram;
  }

 private:
  static std::unique_ptr<FixtureTables> tables_;
  static std::unique_ptr<HandTables> hand_;
};

std::unique_ptr<FixtureTables> EvaluatedRuleBase::tables_;
std::unique_ptr<HandTables> EvaluatedRuleBase::hand_;

// On the header's grid, whatever it is: brake fastest, speed slowest.
TEST(GridIndex, CornersAndStrides) {
  struct Case {
    int speed, distance, brake, index;
  };
  constexpr SampleAxis s = SampleGrid::speed, d = SampleGrid::distance, b = SampleGrid::brake;
  // The strides: one step of distance skips a full run of brakes, one step of speed a full run of
  // distance and brake pairs. With the counts of the hand grid they would be 11 and 561.
  const int brakes = b.count(), pairsPerSpeed = d.count() * brakes;
  const Case cases[] = {{s.first, d.first, b.first, 0},
                        {s.first, d.first, b.last, brakes - 1},
                        {s.first, d.first + d.step, b.first, brakes},
                        {s.first, d.last, b.last, pairsPerSpeed - 1},
                        {s.first + s.step, d.first, b.first, pairsPerSpeed},
                        {s.last, d.last, b.last, s.count() * pairsPerSpeed - 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(gridIndex(c.speed, c.distance, c.brake), c.index)
        << c.speed << " " << c.distance << " " << c.brake;
  }
}

// Each record holds the point that the index formula (pinned above by hand)
// gives its position, so every grid point stands once, in grid order; and
// every table holds the same coordinates.
TEST_F(EvaluatedRuleBase, RecordsHoldTheirGridCoordinatesInGridOrder) {
  for (int i = 0; i < kGridPointCount; ++i) {
    const GridRecord& r = rule1()[i];
    ASSERT_EQ(gridIndex(static_cast<int>(r.speed), static_cast<int>(r.distance),
                        static_cast<int>(r.brake)),
              i);
    // The casts above cut off fractions, so a stored 4.5 would pass as 4; these three checks rule
    // that out.
    ASSERT_EQ(r.speed, static_cast<int>(r.speed)) << i;
    ASSERT_EQ(r.distance, static_cast<int>(r.distance)) << i;
    ASSERT_EQ(r.brake, static_cast<int>(r.brake)) << i;
    ASSERT_TRUE(r.speed == rule2()[i].speed && r.distance == rule2()[i].distance &&
                r.brake == rule2()[i].brake)
        << i;
  }
}

// Every record of the program's grid holds the grades that gradeRecord gives
// at its coordinates: the values worked out on the hand grid below hold on
// any grid.
TEST_F(EvaluatedRuleBase, EveryRecordIsGradedAsGradeRecordGradesIt) {
  for (int r = 0; r < kFixtureRuleCount; ++r) {
    const RuleTable& table = r == 0 ? rule1() : rule2();
    for (int i = 0; i < kGridPointCount; ++i) {
      GridRecord expected = table[i];
      gradeRecord(kFixtureRules[r], expected);
      ASSERT_TRUE(table[i].muSpeed == expected.muSpeed &&
                  table[i].muDistance == expected.muDistance &&
                  table[i].muBrake == expected.muBrake && table[i].muRule == expected.muRule)
          << "rule " << r + 1 << " at " << table[i].speed << " " << table[i].distance << " "
          << table[i].brake;
    }
  }
}

TEST_F(EvaluatedRuleBase, SampleRecords) {
  struct Grades {
    double muSpeed, muDistance, muBrake, muRule;
  };
  struct Case {
    int speed, distance, brake;
    Grades rule1, rule2;
    double totalMui;
  };
  const Case cases[] = {
      {0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
      {12, 700, 4, {0, 1, 1, 0}, {0, 0, 0.5, 0}, 0},
      {16, 880, 3, {0.5, 0.1, 0.5, 0.05}, {0, 0, 0, 0}, 0.05},
      {16, 560, 3, {0.5, 0.3, 0.5, 0.15}, {0, 0.7, 0, 0}, 0.15},
      {20, 560, 4, {1, 0.3, 1, 0.3}, {0, 0.7, 0.5, 0}, 0.3},
      {20, 700, 4, {1, 1, 1, 1}, {0, 0, 0.5, 0}, 1},
      {24, 600, 4, {0.5, 0.5, 1, 0.5}, {0.5, 0.5, 0.5, 0.25}, 0.5},
      {24, 520, 5, {0.5, 0.1, 0.5, 0.05}, {0.5, 0.9, 1, 0.5}, 0.5},
      {24, 640, 5, {0.5, 0.7, 0.5, 0.25}, {0.5, 0.3, 1, 0.3}, 0.3},
      {24, 660, 5, {0.5, 0.8, 0.5, 0.25}, {0.5, 0.2, 1, 0.2}, 0.25},
      {28, 500, 5, {0, 0, 0.5, 0}, {1, 1, 1, 1}, 1},
      {32, 500, 5, {0, 0, 0.5, 0}, {0.5, 1, 1, 0.5}, 0.5},
      {40, 1000, 10, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    const int i = handIndex(c.speed, c.distance, c.brake);
    SCOPED_TRACE(testing::Message()
                 << "(" << c.speed << ", " << c.distance << ", " << c.brake << ")");
    const std::pair<const GridRecord&, const Grades&> pairs[] = {{handRule1()[i], c.rule1},
                                                                 {handRule2()[i], c.rule2}};
    for (const auto& [record, grades] : pairs) {
      EXPECT_DOUBLE_EQ(record.muSpeed, grades.muSpeed);
      EXPECT_DOUBLE_EQ(record.muDistance, grades.muDistance);
      EXPECT_DOUBLE_EQ(record.muBrake, grades.muBrake);
      EXPECT_DOUBLE_EQ(record.muRule, grades.muRule);
    }
    EXPECT_DOUBLE_EQ(handTotalMui()[i], c.totalMui);
  }
}

TEST_F(EvaluatedRuleBase, EachRuleFiresOn171Records) {
  struct Firing {
    const std::vector<GridRecord>& table;
    int speedLow, speedHigh, distanceLow, distanceHigh, brakeLow, brakeHigh;
  };
  const Firing firings[] = {{handRule1(), 16, 24, 520, 880, 3, 5},
                            {handRule2(), 24, 32, 320, 680, 4, 6}};
  for (const Firing& f : firings) {
    int nonZeroSpeed = 0, nonZeroDistance = 0, nonZeroBrake = 0, nonZeroRule = 0;
    for (const GridRecord& r : f.table) {
      nonZeroSpeed += r.muSpeed != 0;
      nonZeroDistance += r.muDistance != 0;
      nonZeroBrake += r.muBrake != 0;
      nonZeroRule += r.muRule != 0;
      const bool inside = r.speed >= f.speedLow && r.speed <= f.speedHigh &&
                          r.distance >= f.distanceLow && r.distance <= f.distanceHigh &&
                          r.brake >= f.brakeLow && r.brake <= f.brakeHigh;
      EXPECT_EQ(r.muRule != 0, inside) << r.speed << " " << r.distance << " " << r.brake;
      EXPECT_TRUE(0 <= r.muRule && r.muRule <= r.muBrake && r.muBrake <= 1);
      EXPECT_TRUE(r.muRule <= r.muSpeed && r.muRule <= r.muDistance);
    }
    // Strictly between the feet, each set holds 3 of the 11 speed samples, 19
    // of the 51 distance samples and 3 of the 11 brake samples of the hand
    // grid; every point with all three inside is fired: 3 x 19 x 3.
    EXPECT_EQ(nonZeroSpeed, 3 * 51 * 11);
    EXPECT_EQ(nonZeroDistance, 19 * 11 * 11);
    EXPECT_EQ(nonZeroBrake, 3 * 11 * 51);
    EXPECT_EQ(nonZeroRule, 3 * 19 * 3);
  }
}

TEST_F(EvaluatedRuleBase, RuleOutputDistributionIsTheSameForBothRules) {
  // Twentieths: 1 is 0.05, 20 is 1.
  const std::map<long, int> expected = {{0, kHandPointCount - 171},
                                        {1, 12},
                                        {2, 18},
                                        {3, 12},
                                        {4, 18},
                                        {5, 48},
                                        {6, 10},
                                        {7, 4},
                                        {8, 10},
                                        {9, 4},
                                        {10, 26},
                                        {12, 2},
                                        {14, 2},
                                        {16, 2},
                                        {18, 2},
                                        {20, 1}};
  EXPECT_EQ(twentiethsHistogram([](int i) { return handRule1()[i].muRule; }), expected);
  EXPECT_EQ(twentiethsHistogram([](int i) { return handRule2()[i].muRule; }), expected);
}

TEST_F(EvaluatedRuleBase, TotalMuiDistributionSumsAndPeaks) {
  const std::map<long, int> expected = {{0, kHandPointCount - 324},
                                        {1, 22},
                                        {2, 32},
                                        {3, 22},
                                        {4, 32},
                                        {5, 90},
                                        {6, 20},
                                        {7, 8},
                                        {8, 20},
                                        {9, 8},
                                        {10, 52},
                                        {12, 4},
                                        {14, 4},
                                        {16, 4},
                                        {18, 4},
                                        {20, 2}};
  EXPECT_EQ(twentiethsHistogram([](int i) { return handTotalMui()[i]; }), expected);

  double rule1Sum = 0, rule2Sum = 0, totalSum = 0;
  for (int i = 0; i < kHandPointCount; ++i) {
    rule1Sum += handRule1()[i].muRule;
    rule2Sum += handRule2()[i].muRule;
    totalSum += handTotalMui()[i];
  }
  EXPECT_NEAR(rule1Sum, 50, 1e-9);
  EXPECT_NEAR(rule2Sum, 50, 1e-9);
  EXPECT_NEAR(totalSum, 96.9, 1e-9);

  EXPECT_EQ(handTotalMui()[handIndex(20, 700, 4)], 1.0);
  EXPECT_EQ(handTotalMui()[handIndex(28, 500, 5)], 1.0);
}

TEST_F(EvaluatedRuleBase, AggregateIsTheLargerRuleOutput) {
  // Being equal to one of the outputs and below neither makes it the maximum, with no tolerance
  // needed since the aggregate is one of the two values itself.
  for (int i = 0; i < kGridPointCount; ++i) {
    const double a = rule1()[i].muRule, b = rule2()[i].muRule;
    EXPECT_TRUE(totalMui()[i] == a || totalMui()[i] == b) << i;
    EXPECT_GE(totalMui()[i], a) << i;
    EXPECT_GE(totalMui()[i], b) << i;
  }
}

TEST_F(EvaluatedRuleBase, BothRulesFireOnEighteenRecordsAtSpeed24) {
  struct Case {
    int distance, brake;
    double rule1, rule2, total;
  };
  const Case cases[] = {
      {520, 4, 0.1, 0.25, 0.25}, {520, 5, 0.05, 0.5, 0.5}, {540, 4, 0.2, 0.25, 0.25},
      {540, 5, 0.1, 0.5, 0.5},   {560, 4, 0.3, 0.25, 0.3}, {560, 5, 0.15, 0.5, 0.5},
      {580, 4, 0.4, 0.25, 0.4},  {580, 5, 0.2, 0.5, 0.5},  {600, 4, 0.5, 0.25, 0.5},
      {600, 5, 0.25, 0.5, 0.5},  {620, 4, 0.5, 0.2, 0.5},  {620, 5, 0.25, 0.4, 0.4},
      {640, 4, 0.5, 0.15, 0.5},  {640, 5, 0.25, 0.3, 0.3}, {660, 4, 0.5, 0.1, 0.5},
      {660, 5, 0.25, 0.2, 0.25}, {680, 4, 0.5, 0.05, 0.5}, {680, 5, 0.25, 0.1, 0.25},
  };
  int bothFire = 0;
  for (int i = 0; i < kHandPointCount; ++i)
    bothFire += handRule1()[i].muRule != 0 && handRule2()[i].muRule != 0;
  EXPECT_EQ(bothFire, 18);
  for (const Case& c : cases) {
    const int i = handIndex(24, c.distance, c.brake);
    EXPECT_DOUBLE_EQ(handRule1()[i].muRule, c.rule1) << c.distance << " " << c.brake;
    EXPECT_DOUBLE_EQ(handRule2()[i].muRule, c.rule2) << c.distance << " " << c.brake;
    EXPECT_DOUBLE_EQ(handTotalMui()[i], c.total) << c.distance << " " << c.brake;
  }
}

TEST_F(EvaluatedRuleBase, CrispBrakeIsTheCentroidOverTheBrakeSamples) {
  struct Case {
    int speed, distance;
    bool fires;
    double brake;
  };
  // (24, 520): Total_Mui 0.05, 0.25, 0.5, 0.25 at brakes 3 to 6 (0.25 at 4
  // from rule 2, 0.5 at 5): 5.15 / 1.05.
  const Case cases[] = {{20, 700, true, 4}, {24, 600, true, 4.5}, {24, 520, true, 5.15 / 1.05},
                        {28, 500, true, 5}, {0, 0, false, 0},     {40, 1000, false, 0}};
  // brakeCentroid takes the centroid over the program's brake samples: the hand
  // grid's brake column of each pair is put at the program's first pair.
  ASSERT_TRUE(SampleGrid::brake.first == kHandBrake.first &&
              SampleGrid::brake.step == kHandBrake.step &&
              SampleGrid::brake.last == kHandBrake.last)
      << "the program's brake grid is not 0 ... 10, on which these centroids were worked out";
  auto column = std::make_unique<TotalMuiColumn>();
  for (const Case& c : cases) {
    for (int b = 0; b < kHandBrake.count(); ++b) {
      (*column)[b] = handTotalMui()[handIndex(c.speed, c.distance, kHandBrake.first) + b];
    }
    const double crisp = brakeCentroid(*column, 0, 0);
    EXPECT_EQ(!std::isnan(crisp), c.fires) << c.speed << " " << c.distance;
    if (c.fires) EXPECT_NEAR(crisp, c.brake, 1e-12) << c.speed << " " << c.distance;
  }
}

// Any number of rules: the aggregate is the largest output, the later rule on a tie.
TEST(RuleBase, AggregatesEveryRuleOfALargerRuleBase) {
  const FuzzyRule rules[] = {
      {{12, 20, 28}, {500, 700, 900}, {2, 4, 6}},
      {{20, 28, 36}, {300, 500, 700}, {3, 5, 7}},
      {{32, 38, 40}, {0, 20, 200}, {7, 9, 10}},
  };
  auto tables = std::make_unique<RuleTable[]>(3);
  auto totalMui = std::make_unique<TotalMuiColumn>();
  evaluateRuleBase(rules, 3, tables.get(), *totalMui);
  const HandTables hand = gradedOnTheHandGrid(rules, 3);
  struct Case {
    int speed, distance, brake;
    double totalMui;
  };
  // (36, 100): speed 36 grades 2/3 in (32, 38, 40), distance 100 grades 5/9 in (0, 20, 200).
  const Case cases[] = {{20, 700, 4, 1},        {28, 500, 5, 1},         {40, 20, 9, 0},
                        {36, 20, 9, 2.0 / 3.0}, {36, 100, 9, 5.0 / 9.0}, {36, 100, 8, 2.5 / 9.0},
                        {24, 600, 4, 0.5},      {0, 1000, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(hand.totalMui[handIndex(c.speed, c.distance, c.brake)], c.totalMui, 1e-15)
        << c.speed << " " << c.distance << " " << c.brake;
  }
  // On the program's grid, each rule's outputs as gradeRecord gives them, and their largest.
  for (int i = 0; i < kGridPointCount; ++i) {
    for (int r = 0; r < 3; ++r) {
      GridRecord expected = tables[r][i];
      gradeRecord(rules[r], expected);
      ASSERT_EQ(tables[r][i].muRule, expected.muRule) << "rule " << r + 1 << ", point " << i;
    }
    EXPECT_EQ((*totalMui)[i],
              std::max({tables[0][i].muRule, tables[1][i].muRule, tables[2][i].muRule}))
        << i;
  }
}

}  // namespace
}  // namespace fuzzy
