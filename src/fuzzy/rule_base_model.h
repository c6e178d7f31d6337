#ifndef FUZZYBRAKE_FUZZY_RULE_BASE_MODEL_H_
#define FUZZYBRAKE_FUZZY_RULE_BASE_MODEL_H_

// A rule base as the field's tools model one (a Mamdani FIS): each variable
// owns its named triangular sets, and a rule picks one set of each variable,
// with a weight and a connective; the methods are the rule base's to choose.
// Plain records of fixed size, so that a copy is a snapshot; the evaluation
// lives in one block of its own.

#include <cstddef>

#include "fuzzy/defuzzification.h"
#include "fuzzy/fuzzy_system.h"
#include "fuzzy/membership.h"
#include "fuzzy/plain_name.h"
#include "fuzzy/triangular_set.h"

namespace fuzzy {

// The bounds of a model: enough for a 5 x 5 table and then some, small enough
// to evaluate at once.
inline constexpr int kModelVariableCount = 3;
inline constexpr int kMaxModelSets = 32;             // sets of one variable
inline constexpr int kMaxModelRules = 64;            // rules of the rule base
inline constexpr int kMaxModelSamples = 1001;        // samples of one variable's grid
inline constexpr int kMaxModelGridPoints = 1 << 16;  // samples of the three together
// Every range end and set corner lies within kMaxModelMagnitude (membership.h) of 0.
// A range is at least this share of its largest number (an end or a set's
// corner, in magnitude) wide: drawn over the range, every corner then lies
// within 1e9 widths of it, where a chart's coordinates are still numbers.
inline constexpr double kMinModelRangeShare = 1e-9;

// A variable's place in the rule base.
enum VariableRole { kFirstInput = 0, kSecondInput = 1, kOutput = 2 };

// A NUL-ended name of at most kMaxNameLength characters.
struct ModelName {
  char text[kMaxNameLength + 1];
};

// isPlainName and namesClash (plain_name.h) hold every name; set names must
// not clash within a variable.

// Copies a plain name into `name`; false, and `name` left alone, when it is not one.
bool setModelName(ModelName& name, const char* text, std::size_t length);

// The samples of a variable: `count` points from `first` to `last`, evenly
// spaced; point i is first + (last - first) * i / (count - 1), the last one
// exactly `last`.
struct ModelGrid {
  double first;
  double last;
  int count;
};

// Sample i of `grid`.
double gridSample(const ModelGrid& grid, int i);

// The grid over [rangeLow, rangeHigh] by `step` from rangeLow: as many samples
// as fit in the range (a last step short by a rounding error counts). False,
// and `grid` left alone, when the step is not a positive number or gives more
// than kMaxModelSamples samples or fewer than 2.
bool gridByStep(double rangeLow, double rangeHigh, double step, ModelGrid& grid);

// One named set of a variable.
struct ModelSet {
  ModelName name;
  TriangularSet shape;
};

struct ModelVariable {
  ModelName name;
  double rangeLow;
  double rangeHigh;
  ModelGrid grid;  // spans the range unless a step was chosen
  int setCount;
  ModelSet sets[kMaxModelSets];
};

enum class Connective { kAnd, kOr };

// IF first is set[0] (AND|OR) second is set[1] THEN output is set[2], scaled
// by the weight. Indexes count from 0 into each variable's sets.
struct ModelRule {
  int setIndex[kModelVariableCount];
  double weight;  // 0 to 1
  Connective connective;
};

enum class AndMethod { kMinimum, kProduct };
enum class OrMethod { kMaximum, kProbabilisticOr };
enum class ImplicationMethod { kMinimum, kProduct };
enum class AggregationMethod { kMaximum, kSum, kProbabilisticOr };
// The defuzzification is one of the five of a sampled output (defuzzification.h).

// The methods of a rule base; the default ones are the program's.
struct ModelMethods {
  AndMethod andMethod = AndMethod::kMinimum;
  OrMethod orMethod = OrMethod::kMaximum;
  ImplicationMethod implication = ImplicationMethod::kProduct;
  AggregationMethod aggregation = AggregationMethod::kMaximum;
  Defuzzification defuzzification = Defuzzification::kCentroid;
};

bool operator==(const ModelMethods& a, const ModelMethods& b);

struct RuleBaseModel {
  ModelName name;
  ModelVariable variables[kModelVariableCount];  // addressed by VariableRole
  int ruleCount;
  ModelRule rules[kMaxModelRules];
  ModelMethods methods;
};

// Whether two models are the same rule base: the names, ranges, grids, the
// sets and rules in use (not the unused rest of their arrays) and the methods.
bool operator==(const RuleBaseModel& a, const RuleBaseModel& b);
inline bool operator!=(const RuleBaseModel& a, const RuleBaseModel& b) { return !(a == b); }

// What makes a model unusable, the first one found; kModelUsable when nothing does.
enum class ModelProblem {
  kModelUsable = 0,
  kBadName,           // a name that is not plain
  kDuplicateSetName,  // two sets of a variable share a name
  kBadRange,          // a range end not finite, too large, or the ends not in order
  kBadGrid,           // fewer than 2 or too many samples, or ends not finite
  kBadSet,            // a corner not finite or too large, out of order, or no width
  kNoSets,            // a variable with no set, or more than kMaxModelSets
  kNoRules,           // no rule, or more than kMaxModelRules
  kBadSetIndex,       // a rule picks a set that does not exist
  kBadWeight,         // a weight that is not a number from 0 to 1
  kBadMethod,         // a method or connective outside its enumeration
  kNarrowRange,       // a range too narrow for its sets to be drawn over it
};

// Why a set's corners, or a range's ends, cannot be taken: the first
// condition they fail, so that a refusal names that one.
enum class BoundsFault {
  kUsable = 0,
  kNotFinite,    // a value that is not a finite number
  kBeyondLimit,  // a value beyond kMaxModelMagnitude
  kOutOfOrder,   // a set's feet not around its peak, a range's ends reversed or equal
  kNoWidth,      // a set whose feet meet
};

// The first problem of `model`, and where: the variable (or -1), the set or
// rule (or -1).
struct ModelCheck {
  ModelProblem problem;
  int variable;
  int item;
  BoundsFault fault = BoundsFault::kUsable;  // of kBadRange and kBadSet: the condition failed
};
ModelCheck checkModel(const RuleBaseModel& model);

// A set's grades are `membership` (triangular_set.h), which takes upright
// edges too.

// The norms of the methods (membership.h), on grades from 0 to 1; the model
// grades in Octave's dialect. The aggregation joins the aggregate so far
// with the next rule's output.
Norm andNorm(AndMethod method);
Norm orNorm(OrMethod method);
Norm implicationNorm(ImplicationMethod method);
Norm aggregationNorm(AggregationMethod method);

// The crisp value of an aggregate given at `count` samples, sample k at
// position `positions[k]`, each grade a sum of at most `ruleCount` rules'
// outputs: as evaluatePoint (fuzzy_system.h) defuzzifies under `sum`
// sampling; `fires` is false where every grade is 0.
struct CrispValue {
  bool fires;
  double value;
};
CrispValue defuzzify(Defuzzification method, const double* positions, const double* grades,
                     int count, int ruleCount);

// The model as the field's model of a rule base (fuzzy_system.h): two inputs
// and one Mamdani output of triangles (trimf), its rules and methods; a
// model that checkModel() passes. Evaluated at the model's own grid with
// `sum` sampling, it gives the model's numbers.
FuzzySystem systemOf(const RuleBaseModel& model);

// The sizes of a model's evaluation. A pair is one (first, second) input
// sample, pair p = i1 * n2 + i2; a point adds the output sample, point
// p * n3 + k, as the program's grid has speed slowest and brake fastest.
struct ModelShape {
  int sampleCounts[kModelVariableCount];
  int ruleCount;
  int pairCount;
  int pointCount;
};
ModelShape shapeOf(const RuleBaseModel& model);

// A model evaluated over its grid: one block, owned, obtained without
// exceptions. The rules are combined at each pair by evaluatePoint
// (fuzzy_system.h) on systemOf(model), sampled at the output's grid; the
// views hold its trace. They are valid until the next evaluate().
class ModelEvaluation {
 public:
  ModelEvaluation() = default;
  ~ModelEvaluation();
  ModelEvaluation(const ModelEvaluation&) = delete;
  ModelEvaluation& operator=(const ModelEvaluation&) = delete;

  // Evaluates a model that checkModel() passes over its grid. False when it
  // does not pass or its storage cannot be had; the last evaluation is then
  // gone (shape() is all 0).
  bool evaluate(const RuleBaseModel& model);

  const ModelShape& shape() const { return shape_; }
  // The samples of variable `role`.
  const double* samples(int role) const { return samples_[role]; }
  // Grade of set s of variable `role` at each of its samples.
  const double* setGrades(int role, int set) const {
    return setGrades_[role] + static_cast<std::size_t>(set) * shape_.sampleCounts[role];
  }
  // Rule r's firing strength (its connective, then its weight) at each pair.
  const double* firing(int rule) const {
    return firing_ + static_cast<std::size_t>(rule) * shape_.pairCount;
  }
  // Rule r's output (the implication of its firing and its output grade) at each point.
  const double* ruleOutput(int rule) const {
    return ruleOutput_ + static_cast<std::size_t>(rule) * shape_.pointCount;
  }
  // The aggregate of the rules' outputs, in rule order, at each point.
  const double* totalMui() const { return totalMui_; }
  // The defuzzified output at each pair.
  const CrispValue* crisp() const { return crisp_; }

 private:
  bool reserve(const RuleBaseModel& model);

  ModelShape shape_{};
  // The doubles of every view, and the crisp values, each kept while it is large enough.
  double* block_ = nullptr;
  std::size_t blockCapacity_ = 0;
  CrispValue* crisp_ = nullptr;
  std::size_t crispCapacity_ = 0;
  double* samples_[kModelVariableCount] = {};
  double* setGrades_[kModelVariableCount] = {};
  double* firing_ = nullptr;
  double* ruleOutput_ = nullptr;
  double* totalMui_ = nullptr;
};

}  // namespace fuzzy

#endif  // FUZZYBRAKE_FUZZY_RULE_BASE_MODEL_H_
