#ifndef FUZZYBRAKE_FUZZY_RULE_BASE_H_
#define FUZZYBRAKE_FUZZY_RULE_BASE_H_

#include <array>

#include "fuzzy/triangular_set.h"

namespace fuzzy {

// One sampled variable: an integer counter from `first` to `last` by `step`.
struct SampleAxis {
  int first;
  int step;
  int last;

  constexpr int count() const { return (last - first) / step + 1; }
};

// The sampling of the relation; grid order has speed slowest and brake fastest.
struct SampleGrid {
  static constexpr SampleAxis speed{0, 4, 40};
  static constexpr SampleAxis distance{0, 20, 1000};
  static constexpr SampleAxis brake{0, 1, 10};

  static constexpr int brakeStride = 1;
  static constexpr int distanceStride = brake.count() * brakeStride;
  static constexpr int speedStride = distance.count() * distanceStride;
  static constexpr int pointCount = speed.count() * speedStride;
};

inline constexpr int kGridPointCount = SampleGrid::pointCount;
static_assert(kGridPointCount == 6171, "the column files hold one line per grid point");

// The grid index of the sample point (speed, distance, brake), all on the grid.
constexpr int gridIndex(int speed, int distance, int brake) {
  return SampleGrid::speedStride * ((speed - SampleGrid::speed.first) / SampleGrid::speed.step) +
         SampleGrid::distanceStride *
             ((distance - SampleGrid::distance.first) / SampleGrid::distance.step) +
         SampleGrid::brakeStride * ((brake - SampleGrid::brake.first) / SampleGrid::brake.step);
}

// One sample point as seen by one rule.
struct GridRecord {
  double speed;  // coordinates: exact whole numbers of the grid
  double distance;
  double brake;
  double muSpeed;     // grade of `speed` in the rule's speed set
  double muDistance;  // grade of `distance` in the rule's distance set
  double muBrake;     // grade of `brake` in the rule's brake set
  double muRule;      // the rule's output at this point
};

// Every sample point of one rule, record i being grid point i.
using RuleTable = std::array<GridRecord, kGridPointCount>;

// The aggregated grade (Total_Mui) of every grid point, entry i being grid point i.
using TotalMuiColumn = std::array<double, kGridPointCount>;

// IF speed is `speedSet` AND distance is `distanceSet` THEN brake is `brakeSet`.
struct FuzzyRule {
  TriangularSet speedSet;
  TriangularSet distanceSet;
  TriangularSet brakeSet;
};

inline constexpr FuzzyRule Rule1{SpeedNear20, DistanceNear700, BrakeNear4};
inline constexpr FuzzyRule Rule2{SpeedNear28, DistanceNear500, BrakeNear5};

// Writes the coordinates of every record in grid order; the grades are left alone.
void fillSampleGrid(RuleTable& table);

// Writes the three grades and the output of `rule` into every record of a
// table whose coordinates are filled.
void evaluateRule(const FuzzyRule& rule, RuleTable& table);

// Writes every entry of `totalMui` as the larger of the two rules' outputs,
// the Rule2 value on a tie.
void aggregateRules(const RuleTable& rule1Table, const RuleTable& rule2Table,
                    TotalMuiColumn& totalMui);

}  // namespace fuzzy

#endif  // FUZZYBRAKE_FUZZY_RULE_BASE_H_
