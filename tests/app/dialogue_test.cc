#include "app/dialogue.h"

#include <gtest/gtest.h>

#include <limits>

#include "fuzzy/rule_base.h"

namespace {

TEST(FindQueriedPoint, SelectsTheGridPointOfTheTruncatedValues) {
  static fuzzy::RuleTable table;
  fuzzy::fillSampleGrid(table);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double speed, distance, brake;
    int index;
  };
  const Case cases[] = {
      {20, 700, 4, fuzzy::gridIndex(20, 700, 4)},
      {28, 500, 5, fuzzy::gridIndex(28, 500, 5)},
      {24.9, 600.7, 4.2, fuzzy::gridIndex(24, 600, 4)},
      {4.9, 0, 0, fuzzy::gridIndex(4, 0, 0)},
      {-0.5, 0, 0, 0},
      {-0.9, -0.9, -0.0, 0},
      {40.9, 1000.99, 10.5, 6170},
      // Values whose integer part is no grid value.
      {5, 0, 0, -1},
      {3.99, 0, 0, -1},
      {44, 0, 0, -1},
      {-4, 0, 0, -1},
      {0, 1001, 0, -1},
      {0, 1020, 0, -1},
      {0, 0, 11, -1},
      // Values beyond the 32-bit range, or no number at all, match nothing.
      {0, 1e12, 0, -1},
      {2147483648.0, 0, 0, -1},
      {-2147483649.0, 0, 0, -1},
      {0, 0, std::numeric_limits<double>::max(), -1},
      {-std::numeric_limits<double>::max(), 0, 0, -1},
      {nan, 0, 0, -1},
      {0, inf, 0, -1},
      {0, 0, -inf, -1},
  };
  for (const Case& c : cases) {
    TypedQuery query;
    query.speed = c.speed;
    query.distance = c.distance;
    query.brake = c.brake;
    query.complete = true;
    EXPECT_EQ(findQueriedPoint(table, query), c.index)
        << c.speed << ", " << c.distance << ", " << c.brake;
  }
}

}  // namespace
