// The page's rule base: the program's own rule-base code and number text,
// compiled to WebAssembly, with a few plain C functions for the page to call.
// The module holds one rule base at a time (the program's, or one the page
// was given), its evaluated tables, and a text buffer for what it writes.

#include <emscripten.h>

#include <cmath>
#include <cstring>
#include <string_view>

#include "app/fis_text.h"
#include "app/line_buffer.h"
#include "app/real_text.h"
#include "fuzzy/operators.h"
#include "fuzzy/rule_base.h"

namespace {

// Enough for any rule base a person edits by hand, small enough to evaluate
// at once; a build with more rules stops here, in one line.
constexpr int kMaxRules = 8;
static_assert(fuzzy::kRuleCount <= kMaxRules,
              "the viewer page holds at most 8 rules: kRules[] has more "
              "(-DFUZZYBRAKE_VIEWER=OFF builds the program without the page)");
constexpr int kTextCapacity = 1 << 17;
constexpr int kPairCount = fuzzy::SampleGrid::speed.count() * fuzzy::SampleGrid::distance.count();

fuzzy::FuzzyRule rules[kMaxRules];
int ruleCount = 0;
fuzzy::RuleTable tables[kMaxRules];
fuzzy::TotalMuiColumn totalMui;
fuzzy::TotalMuiColumn writtenTotalMui;  // Total_Mui read back from the program's text by the page
double values[fuzzy::kGridPointCount];
char text[kTextCapacity];
RealLineCache lineCache;

const fuzzy::FuzzyVariable* const kVariables[] = {&fuzzy::kSpeed, &fuzzy::kDistance,
                                                  &fuzzy::kBrake};
using SetOf = fuzzy::TriangularSet fuzzy::FuzzyRule::*;
const SetOf kSetOf[] = {&fuzzy::FuzzyRule::speedSet, &fuzzy::FuzzyRule::distanceSet,
                        &fuzzy::FuzzyRule::brakeSet};

// Why a set cannot be used, if it cannot.
enum SetProblem { kSetUsable = 0, kNotANumber, kOutOfOrder, kNoWidth, kOutsideRange };

// How far a set may reach, below (0) or above (1): the variable's range,
// widened to take in the program's own sets, which the program lets lie
// past it.
double setBoundOf(int variable, int which) {
  const fuzzy::SampleAxis& axis = kVariables[variable]->axis;
  double bound = which == 0 ? axis.first : axis.last;
  for (const fuzzy::FuzzyRule& rule : fuzzy::kRules) {
    const fuzzy::TriangularSet& set = rule.*kSetOf[variable];
    bound = which == 0 ? std::fmin(bound, set.lowerFoot) : std::fmax(bound, set.upperFoot);
  }
  return bound;
}

SetProblem problemOf(int variable, const fuzzy::TriangularSet& set) {
  if (!std::isfinite(set.lowerFoot) || !std::isfinite(set.peak) || !std::isfinite(set.upperFoot))
    return kNotANumber;
  if (!(set.lowerFoot <= set.peak && set.peak <= set.upperFoot)) return kOutOfOrder;
  // A foot on the peak leaves an edge of no width.
  if (!fuzzy::isWellFormed(set)) return kNoWidth;
  if (set.lowerFoot < setBoundOf(variable, 0) || set.upperFoot > setBoundOf(variable, 1))
    return kOutsideRange;
  return kSetUsable;
}

bool isVariable(int variable) { return variable >= 0 && variable < 3; }

}  // namespace

// What the page calls; each is kept and exported by name.
extern "C" {

EMSCRIPTEN_KEEPALIVE int maxRules() { return kMaxRules; }
EMSCRIPTEN_KEEPALIVE int significantDigits() { return fuzzy::kSignificantDigits; }
EMSCRIPTEN_KEEPALIVE int variableCount() { return 3; }

// The variable's name as a NUL-ended string, and its grid: 0 first, 1 step, 2 last.
EMSCRIPTEN_KEEPALIVE const char* variableName(int variable) {
  return isVariable(variable) ? kVariables[variable]->name : "";
}
EMSCRIPTEN_KEEPALIVE int axisValue(int variable, int which) {
  if (!isVariable(variable)) return 0;
  const fuzzy::SampleAxis& axis = kVariables[variable]->axis;
  return which == 0 ? axis.first : which == 1 ? axis.step : axis.last;
}

// The rule base in use, nine doubles a rule (speed, distance, brake; each
// lower foot, peak, upper foot), which the page may overwrite before it
// calls evaluate().
EMSCRIPTEN_KEEPALIVE double* rulePoints() { return &rules[0].speedSet.lowerFoot; }
EMSCRIPTEN_KEEPALIVE int usedRuleCount() { return ruleCount; }

// Puts the program's own rule base in use and gives its rule count.
EMSCRIPTEN_KEEPALIVE int loadProgramRules() {
  for (int r = 0; r < fuzzy::kRuleCount; ++r) rules[r] = fuzzy::kRules[r];
  ruleCount = fuzzy::kRuleCount;
  return ruleCount;
}

// How far a set of `variable` may reach: 0 below, 1 above. The variable's
// range, or further where the program's own sets lie past it.
EMSCRIPTEN_KEEPALIVE double setBound(int variable, int which) {
  return isVariable(variable) ? setBoundOf(variable, which) : 0;
}

// Whether rule `rule`'s set of `variable` can be used: a SetProblem.
EMSCRIPTEN_KEEPALIVE int setProblem(int rule, int variable) {
  if (rule < 0 || rule >= kMaxRules || !isVariable(variable)) return kOutOfOrder;
  return problemOf(variable, rules[rule].*kSetOf[variable]);
}

// Evaluates the first `count` rules of rulePoints(): every table and
// Total_Mui. Gives 0, or -1 when the count or a set cannot be used (the
// tables are then left as they were).
EMSCRIPTEN_KEEPALIVE int evaluate(int count) {
  if (count < 1 || count > kMaxRules) return -1;
  for (int r = 0; r < count; ++r) {
    for (int v = 0; v < 3; ++v) {
      if (setProblem(r, v) != kSetUsable) return -1;
    }
  }
  ruleCount = count;
  fuzzy::evaluateRuleBase(rules, count, tables, totalMui);
  return 0;
}

// The evaluated tables: rule r's records (seven doubles each, in the order
// of a record) and Total_Mui.
EMSCRIPTEN_KEEPALIVE const fuzzy::GridRecord* ruleTable(int rule) { return tables[rule].data(); }
EMSCRIPTEN_KEEPALIVE const double* totalMuiColumn() { return totalMui.data(); }

// Where the functions below write their numbers, for the page to read.
EMSCRIPTEN_KEEPALIVE const double* valueBuffer() { return values; }

// Rule r's firing strength (the AND of its speed and distance grades) at each
// (speed, distance) pair, into values().
EMSCRIPTEN_KEEPALIVE const double* firing(int rule) {
  for (int pair = 0; pair < kPairCount; ++pair) {
    const fuzzy::GridRecord& record = tables[rule][pair * fuzzy::SampleGrid::distanceStride];
    values[pair] = fuzzy::fuzzyMin(record.muSpeed, record.muDistance);
  }
  return values;
}

// Where the page puts Total_Mui as the program writes it, read back from
// its text, for crispBrakes().
EMSCRIPTEN_KEEPALIVE double* writtenTotalMuiColumn() { return writtenTotalMui.data(); }

// The crisp brake at each (speed, distance) pair, into values(); NaN where no
// rule fires. It is taken, as fuzzybrake-plot takes it, from Total_Mui as the
// program writes it (writtenTotalMuiColumn()): where a grade has more digits
// than are written, the page and the tool then give the same brake.
EMSCRIPTEN_KEEPALIVE const double* crispBrakes() {
  for (int pair = 0; pair < kPairCount; ++pair) {
    const fuzzy::CrispBrake crisp =
        fuzzy::crispBrake(writtenTotalMui, pair / fuzzy::SampleGrid::distance.count(),
                          pair % fuzzy::SampleGrid::distance.count());
    values[pair] = crisp.fires ? crisp.brake : NAN;
  }
  return values;
}

// The rule base at any (speed, distance), on or off the grid, into values():
// for each rule its speed grade, distance grade and firing strength; then for
// each brake sample each rule's output and Total_Mui; then the crisp brake
// over the brake samples, and the centroid of the continuous aggregate over
// the brake range (both NaN where no rule fires). Gives the count written.
EMSCRIPTEN_KEEPALIVE int explainPoint(double speed, double distance) {
  double* out = values;
  for (int r = 0; r < ruleCount; ++r) {
    fuzzy::GridRecord record{speed, distance, 0, 0, 0, 0, 0};
    fuzzy::gradeRecord(rules[r], record);
    *out++ = record.muSpeed;
    *out++ = record.muDistance;
    *out++ = fuzzy::fuzzyMin(record.muSpeed, record.muDistance);
  }
  const fuzzy::SampleAxis& brakes = fuzzy::SampleGrid::brake;
  // Total_Mui at `brake`: the rules' outputs aggregated in rule order, each
  // written to `outputs` when it is given.
  auto aggregateAt = [&](double brake, double* outputs) {
    double total = 0;
    for (int r = 0; r < ruleCount; ++r) {
      fuzzy::GridRecord record{speed, distance, brake, 0, 0, 0, 0};
      fuzzy::gradeRecord(rules[r], record);
      const double output = record.muRule;
      if (outputs != nullptr) outputs[r] = output;
      total = r == 0 ? output : fuzzy::fuzzyMax(total, output);
    }
    return total;
  };
  double weight = 0;
  double moment = 0;
  for (int k = 0; k < brakes.count(); ++k) {
    const double brake = brakes.first + k * brakes.step;
    const double total = aggregateAt(brake, out);
    out += ruleCount;
    *out++ = total;
    weight += total;
    moment += brake * total;
  }
  *out++ = weight > 0 ? moment / weight : NAN;
  // The trapezoid rule over a fine grid: the aggregate is piecewise linear,
  // so this is within a few units of the sixth digit.
  constexpr int kSteps = 20000;
  const double width = static_cast<double>(brakes.last - brakes.first) / kSteps;
  double area = 0;
  double areaMoment = 0;
  for (int k = 0; k <= kSteps; ++k) {
    const double brake = brakes.first + k * width;
    const double share = k == 0 || k == kSteps ? 0.5 : 1.0;
    const double total = aggregateAt(brake, nullptr);
    area += share * total;
    areaMoment += share * brake * total;
  }
  *out++ = area > 0 ? areaMoment / area : NAN;
  return static_cast<int>(out - values);
}

// The grade of `x` in rule r's set of `variable`, for values between the grid points.
EMSCRIPTEN_KEEPALIVE double grade(int rule, int variable, double x) {
  if (rule < 0 || rule >= kMaxRules || !isVariable(variable)) return 0;
  return fuzzy::membership(rules[rule].*kSetOf[variable], x);
}

EMSCRIPTEN_KEEPALIVE char* textBuffer() { return text; }

// Writes `count` numbers from `first`, `stride` doubles apart, one a line in
// the program's text, to textBuffer(); gives the length. The lines come from
// the program's own cache of them: a column holds few distinct values.
EMSCRIPTEN_KEEPALIVE int formatLines(const double* first, int count, int stride) {
  char* end = text;
  for (int i = 0; i < count; ++i) {
    const std::string_view line = lineCache.lineOf(first[i * stride]);
    if (static_cast<std::size_t>(text + kTextCapacity - end) < line.size()) break;
    std::memcpy(end, line.data(), line.size());
    end += line.size();
  }
  return static_cast<int>(end - text);
}

// The rule base in use as a FIS file, in textBuffer(); gives the length.
EMSCRIPTEN_KEEPALIVE int fisText() {
  return static_cast<int>(writeFisText(rules, ruleCount, text, kTextCapacity));
}

}  // extern "C"
