#ifndef FUZZYBRAKE_FUZZY_RULE_BASE_H_
#define FUZZYBRAKE_FUZZY_RULE_BASE_H_

#include <array>
#include <cstddef>

#include "fuzzy/operators.h"
#include "fuzzy/plain_name.h"
#include "fuzzy/rule_base_types.h"

// The rule base itself; a build may swap in another one to test that
// everything made from it follows.
#ifdef FUZZYBRAKE_RULE_BASE_FILE
// cppcheck-suppress preprocessorErrorDirective ; the build names the file
#include FUZZYBRAKE_RULE_BASE_FILE
#else
#include "fuzzy/braking_rules.h"
#endif

namespace fuzzy {

// Each variable's grid and name, refused in one line that names the variable.
// A name is written into the FIS file between quotes and read there by
// fuzzylite, which keeps only its letters, digits, '_' and '.'.
enum class VariableFault {
  kNone,
  kStepNotPositive,
  kOneSample,
  kLastBelowFirst,
  kRangeBeyondAnInt,
  kStepDoesNotDivide,
  kEmptyName,
  kLongName,
  kCharacterNotPlain,
  kSpaceAtAnEnd,
};

constexpr std::size_t nameLength(const char* name) {
  std::size_t length = 0;
  while (name[length] != '\0') ++length;
  return length;
}

// The first fault of the variable, in the order of the list: one refusal each.
constexpr VariableFault faultOf(const FuzzyVariable& variable) {
  const SampleAxis& axis = variable.axis;
  if (!axis.stepIsPositive()) return VariableFault::kStepNotPositive;
  if (axis.last == axis.first) return VariableFault::kOneSample;
  if (!axis.lastIsAboveFirst()) return VariableFault::kLastBelowFirst;
  if (!axis.rangeFitsAnInt()) return VariableFault::kRangeBeyondAnInt;
  if (!axis.stepDividesRange()) return VariableFault::kStepDoesNotDivide;
  const std::size_t length = nameLength(variable.name);
  if (length == 0) return VariableFault::kEmptyName;
  if (length > static_cast<std::size_t>(kMaxNameLength)) return VariableFault::kLongName;
  for (std::size_t i = 0; i < length; ++i) {
    if (!isPlainCharacter(variable.name[i])) return VariableFault::kCharacterNotPlain;
  }
  if (variable.name[0] == ' ' || variable.name[length - 1] == ' ') {
    return VariableFault::kSpaceAtAnEnd;
  }
  return VariableFault::kNone;
}

#define FUZZYBRAKE_CHECK_VARIABLE(variable)                                                       \
  static_assert(faultOf(variable) != VariableFault::kStepNotPositive,                             \
                #variable ": the grid's step must be above 0");                                   \
  static_assert(faultOf(variable) != VariableFault::kOneSample,                                   \
                #variable ": the grid has one sample (first and last are one); it needs two");    \
  static_assert(faultOf(variable) != VariableFault::kLastBelowFirst,                              \
                #variable ": the grid's last sample is below its first");                         \
  static_assert(faultOf(variable) != VariableFault::kRangeBeyondAnInt,                            \
                #variable ": the grid's range, last minus first, is beyond an int");              \
  static_assert(faultOf(variable) != VariableFault::kStepDoesNotDivide, #variable                 \
                ": the grid's step does not divide last minus first, so the last is no sample");  \
  static_assert(faultOf(variable) != VariableFault::kEmptyName, #variable ": the name is empty"); \
  static_assert(faultOf(variable) != VariableFault::kLongName,                                    \
                #variable ": the name is longer than kMaxNameLength characters");                 \
  static_assert(faultOf(variable) != VariableFault::kCharacterNotPlain, #variable                 \
                ": the name has a character other than ASCII letters, digits, spaces and _-.+");  \
  static_assert(faultOf(variable) != VariableFault::kSpaceAtAnEnd,                                \
                #variable ": the name starts or ends with a space")
FUZZYBRAKE_CHECK_VARIABLE(kSpeed);
FUZZYBRAKE_CHECK_VARIABLE(kDistance);
FUZZYBRAKE_CHECK_VARIABLE(kBrake);
#undef FUZZYBRAKE_CHECK_VARIABLE
static_assert(!namesClash(kSpeed.name, kDistance.name),
              "kSpeed and kDistance: one name for two variables (fuzzylite reads only letters, "
              "digits, _ and .)");
static_assert(!namesClash(kSpeed.name, kBrake.name),
              "kSpeed and kBrake: one name for two variables (fuzzylite reads only letters, "
              "digits, _ and .)");
static_assert(!namesClash(kDistance.name, kBrake.name),
              "kDistance and kBrake: one name for two variables (fuzzylite reads only letters, "
              "digits, _ and .)");

inline constexpr int kRuleCount = static_cast<int>(sizeof kRules / sizeof kRules[0]);

constexpr bool isWellFormed(const FuzzyRule& rule) {
  return isWellFormed(rule.speedSet) && isWellFormed(rule.distanceSet) &&
         isWellFormed(rule.brakeSet);
}

constexpr bool allWellFormed(const FuzzyRule* rules, int count) {
  for (int r = 0; r < count; ++r) {
    if (!isWellFormed(rules[r])) return false;
  }
  return true;
}
static_assert(kRuleCount > 0, "the rule base has no rules: kRules[] needs one at least");
static_assert(allWellFormed(kRules, kRuleCount),
              "every set needs its feet in order around its peak, with some width between them");

// The decimal digits of a whole number: 1000 has 4.
constexpr int decimalDigits(long long number) {
  int digits = 1;
  for (number = number < 0 ? -number : number; number >= 10; number /= 10) ++digits;
  return digits;
}

// The significant digits that write each sample of an axis exactly: those of
// its longest number, at one end or the other (with fewer, %g writes 1000 as
// 1e+03).
constexpr int larger(int a, int b) { return a > b ? a : b; }
constexpr int digitsToWrite(const SampleAxis& axis) {
  const int lastSample = axis.first + (axis.count() - 1) * axis.step;
  return larger(decimalDigits(axis.first), decimalDigits(lastSample));
}
inline constexpr int kGridDigits = larger(
    digitsToWrite(kSpeed.axis), larger(digitsToWrite(kDistance.axis), digitsToWrite(kBrake.axis)));

// The column files write the grid's samples with kSignificantDigits: one
// assertion per count that an int may need, so that the one that fails says
// how many.
static_assert(kSignificantDigits >= kGridDigits || kGridDigits != 2,
              "kSignificantDigits is too few: the grid's samples need 2 to be written exactly");
static_assert(kSignificantDigits >= kGridDigits || kGridDigits != 3,
              "kSignificantDigits is too few: the grid's samples need 3 to be written exactly");
static_assert(kSignificantDigits >= kGridDigits || kGridDigits != 4,
              "kSignificantDigits is too few: the grid's samples need 4 to be written exactly");
static_assert(kSignificantDigits >= kGridDigits || kGridDigits != 5,
              "kSignificantDigits is too few: the grid's samples need 5 to be written exactly");
static_assert(kSignificantDigits >= kGridDigits || kGridDigits != 6,
              "kSignificantDigits is too few: the grid's samples need 6 to be written exactly");
static_assert(kSignificantDigits >= kGridDigits || kGridDigits != 7,
              "kSignificantDigits is too few: the grid's samples need 7 to be written exactly");
static_assert(kSignificantDigits >= kGridDigits || kGridDigits != 8,
              "kSignificantDigits is too few: the grid's samples need 8 to be written exactly");
static_assert(kSignificantDigits >= kGridDigits || kGridDigits != 9,
              "kSignificantDigits is too few: the grid's samples need 9 to be written exactly");
static_assert(kSignificantDigits >= kGridDigits || kGridDigits != 10,
              "kSignificantDigits is too few: the grid's samples need 10 to be written exactly");

// The sampling of the relation; grid order has speed slowest and brake fastest.
struct SampleGrid {
  static constexpr SampleAxis speed = kSpeed.axis;
  static constexpr SampleAxis distance = kDistance.axis;
  static constexpr SampleAxis brake = kBrake.axis;

  static constexpr int brakeStride = 1;
  static constexpr int distanceStride = brake.count() * brakeStride;
  static constexpr int speedStride = distance.count() * distanceStride;
  static constexpr int pointCount = speed.count() * speedStride;
};

inline constexpr int kGridPointCount = SampleGrid::pointCount;

// The grid index of the sample point (speed, distance, brake), all on the grid.
constexpr int gridIndex(int speed, int distance, int brake) {
  return SampleGrid::speedStride * SampleGrid::speed.indexOf(speed) +
         SampleGrid::distanceStride * SampleGrid::distance.indexOf(distance) +
         SampleGrid::brakeStride * SampleGrid::brake.indexOf(brake);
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

// Writes the three grades of `rule` at the record's coordinates, and the rule's
// output there. Every record of a rule pass is graded so; the page grades
// points between the grid points too.
inline void gradeRecord(const FuzzyRule& rule, GridRecord& record) {
  record.muSpeed = membership(rule.speedSet, record.speed);
  record.muDistance = membership(rule.distanceSet, record.distance);
  record.muBrake = membership(rule.brakeSet, record.brake);
  record.muRule = minProduct(record.muSpeed, record.muDistance, record.muBrake);
}

// Writes the coordinates of every record in grid order; the grades are left alone.
void fillSampleGrid(RuleTable& table);

// Writes the three grades and the output of `rule` into every record of a
// table whose coordinates are filled.
void evaluateRule(const FuzzyRule& rule, RuleTable& table);

// Fills the coordinates of `count` tables, then evaluates rule r over table r,
// in rule order.
void evaluateRules(const FuzzyRule* rules, int count, RuleTable* tables);

// Writes every entry of `totalMui` as the largest of the rules' outputs: the
// first rule's, then each next rule's where it is not less (the later rule on
// a tie).
void aggregateRules(const RuleTable* tables, int count, TotalMuiColumn& totalMui);

// The whole rule base: every rule's table, then their aggregate. A run does
// the two steps apart, the aggregate after the query is read.
inline void evaluateRuleBase(const FuzzyRule* rules, int count, RuleTable* tables,
                             TotalMuiColumn& totalMui) {
  evaluateRules(rules, count, tables);
  aggregateRules(tables, count, totalMui);
}

// Every table of the program's rule base.
struct RuleBaseTables {
  RuleTable ruleTables[kRuleCount];
  TotalMuiColumn totalMui;
};

inline void evaluateRuleBase(RuleBaseTables& tables) {
  evaluateRuleBase(kRules, kRuleCount, tables.ruleTables, tables.totalMui);
}

}  // namespace fuzzy

#endif  // FUZZYBRAKE_FUZZY_RULE_BASE_H_
