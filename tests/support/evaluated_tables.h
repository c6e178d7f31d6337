#ifndef FUZZYBRAKE_TESTS_SUPPORT_EVALUATED_TABLES_H_
#define FUZZYBRAKE_TESTS_SUPPORT_EVALUATED_TABLES_H_

#include <memory>
#include <vector>

#include "fuzzy/defuzzification.h"
#include "fuzzy/rule_base.h"

// The program's rule base evaluated, on the heap: its tables take about 700 KB.
inline std::unique_ptr<fuzzy::RuleBaseTables> evaluatedTables() {
  auto tables = std::make_unique<fuzzy::RuleBaseTables>();
  fuzzy::evaluateRuleBase(*tables);
  return tables;
}

// The centroid of a Total_Mui column over the brake samples at one (speed,
// distance), by the one defuzzifier; NaN where no brake has a grade.
inline double brakeCentroid(const fuzzy::TotalMuiColumn& totalMui, int speedIndex,
                            int distanceIndex) {
  using fuzzy::SampleGrid;
  const int first =
      speedIndex * SampleGrid::speedStride + distanceIndex * SampleGrid::distanceStride;
  std::vector<double> positions, grades;
  for (int k = 0; k < SampleGrid::brake.count(); ++k) {
    positions.push_back(SampleGrid::brake.first + k * SampleGrid::brake.step);
    grades.push_back(totalMui[first + k * SampleGrid::brakeStride]);
  }
  return fuzzy::defuzzifySamples(fuzzy::Defuzzification::kCentroid, positions.data(), grades.data(),
                                 nullptr, SampleGrid::brake.count(), fuzzy::kRuleCount,
                                 fuzzy::GradeDialect::kOctave);
}

// The braking rules as the tests know them, apart from the program's header:
// the tests of grades and of the evaluation pin what these give by hand, so
// that moving a set of the program's own changes none of their values.
inline constexpr fuzzy::TriangularSet kSpeedSet1{12, 20, 28};
inline constexpr fuzzy::TriangularSet kDistanceSet1{500, 700, 900};
inline constexpr fuzzy::TriangularSet kBrakeSet1{2, 4, 6};
inline constexpr fuzzy::TriangularSet kSpeedSet2{20, 28, 36};
inline constexpr fuzzy::TriangularSet kDistanceSet2{300, 500, 700};
inline constexpr fuzzy::TriangularSet kBrakeSet2{3, 5, 7};
inline constexpr fuzzy::FuzzyRule kFixtureRules[] = {
    {kSpeedSet1, kDistanceSet1, kBrakeSet1},
    {kSpeedSet2, kDistanceSet2, kBrakeSet2},
};
inline constexpr int kFixtureRuleCount = 2;

struct FixtureTables {
  fuzzy::RuleTable ruleTables[kFixtureRuleCount];
  fuzzy::TotalMuiColumn totalMui;
};

// The fixture's rules evaluated on the program's grid, on the heap.
inline std::unique_ptr<FixtureTables> evaluatedFixture() {
  auto tables = std::make_unique<FixtureTables>();
  fuzzy::evaluateRuleBase(kFixtureRules, kFixtureRuleCount, tables->ruleTables, tables->totalMui);
  return tables;
}

#endif  // FUZZYBRAKE_TESTS_SUPPORT_EVALUATED_TABLES_H_
