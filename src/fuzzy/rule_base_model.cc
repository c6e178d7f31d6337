/*
 * Validates, compares and evaluates a fuzzy rule base of two inputs and one output held in
 * fixed-size records. checkModel goes through the names, ranges, grids, sets, rules and methods
 * and returns the first problem with its place; the conversion and the evaluation index arrays on
 * the strength of that check. ModelEvaluation::evaluate runs the check, has reserve lay out one
 * block of doubles, fills in the samples and set grades, then turns the model into a FuzzySystem
 * through systemOf. evaluatePoint then runs once per pair of input samples, and its trace is
 * copied into the views of the block. shape_ ties these steps together: it is zero unless the last
 * evaluation succeeded.
 */
#include "fuzzy/rule_base_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

namespace fuzzy {

namespace {

bool isBounded(double x) { return std::isfinite(x) && std::fabs(x) <= kMaxModelMagnitude; }

// Two passes, so that a value that is not finite wins over one beyond the limit wherever they
// stand: a huge first value followed by a NaN reports kNotFinite.
BoundsFault findBoundsFault(std::initializer_list<double> values) {
  const auto finite = [](double x) { return std::isfinite(x); };
  if (!std::all_of(values.begin(), values.end(), finite)) return BoundsFault::kNotFinite;
  if (!std::all_of(values.begin(), values.end(), isBounded)) return BoundsFault::kBeyondLimit;
  return BoundsFault::kUsable;
}

// The corners are bounded first, so the comparisons below see finite numbers. A foot on the peak
// passes, as in 0, 0, 5; the corners 5, 5, 5 are in order too but end as kNoWidth.
BoundsFault findSetFault(const TriangularSet& set) {
  const BoundsFault fault = findBoundsFault({set.lowerFoot, set.peak, set.upperFoot});
  if (fault != BoundsFault::kUsable) return fault;
  if (!(set.lowerFoot <= set.peak && set.peak <= set.upperFoot)) return BoundsFault::kOutOfOrder;
  if (!(set.lowerFoot < set.upperFoot)) return BoundsFault::kNoWidth;
  return BoundsFault::kUsable;
}

// Equal ends count as kOutOfOrder; kNoWidth is not used for a range.
BoundsFault findRangeFault(double low, double high) {
  const BoundsFault fault = findBoundsFault({low, high});
  if (fault != BoundsFault::kUsable) return fault;
  return low < high ? BoundsFault::kUsable : BoundsFault::kOutOfOrder;
}

bool isUsableGrid(const ModelGrid& grid) {
  return grid.count >= 2 && grid.count <= kMaxModelSamples && isBounded(grid.first) &&
         isBounded(grid.last) && grid.first < grid.last;
}

// memchr looks no further than the array, so a name without a terminator is refused instead of
// being read past its end. The difference of the pointers is the length without the NUL.
bool isStoredName(const ModelName& name) {
  const void* end = std::memchr(name.text, '\0', sizeof name.text);
  return end != nullptr && isPlainName(name.text, static_cast<const char*>(end) -
                                                      static_cast<const char*>(name.text));
}

// The comparison stops at the NUL, so bytes left behind it by an earlier, longer name make no
// difference.
bool sameName(const ModelName& a, const ModelName& b) {
  return std::strncmp(a.text, b.text, sizeof a.text) == 0;
}

// The enumerations arrive from the page as integers: each must be one of its values.
bool isKnown(const ModelMethods& m) {
  // The cast to unsigned turns a negative integer into a very large one, so a single comparison
  // refuses values on both sides: -1 fails just as a number above the last enumerator does.
  return static_cast<unsigned>(m.andMethod) <= static_cast<unsigned>(AndMethod::kProduct) &&
         static_cast<unsigned>(m.orMethod) <= static_cast<unsigned>(OrMethod::kProbabilisticOr) &&
         static_cast<unsigned>(m.implication) <=
             static_cast<unsigned>(ImplicationMethod::kProduct) &&
         static_cast<unsigned>(m.aggregation) <=
             static_cast<unsigned>(AggregationMethod::kProbabilisticOr) &&
         static_cast<unsigned>(m.defuzzification) <= static_cast<unsigned>(Defuzzification::kLom);
}

// `role` serves only as the variable's index in the result. The order of the tests decides which
// problem is reported when there are several, and the later ones build on the earlier: the set
// count is bounded before it drives a loop over the array.
ModelCheck checkVariable(const ModelVariable& variable, int role) {
  if (!isStoredName(variable.name)) return {ModelProblem::kBadName, role, -1};
  const BoundsFault rangeFault = findRangeFault(variable.rangeLow, variable.rangeHigh);
  if (rangeFault != BoundsFault::kUsable) return {ModelProblem::kBadRange, role, -1, rangeFault};
  if (!isUsableGrid(variable.grid)) return {ModelProblem::kBadGrid, role, -1};
  if (variable.setCount < 1 || variable.setCount > kMaxModelSets) {
    return {ModelProblem::kNoSets, role, -1};
  }
  for (int s = 0; s < variable.setCount; ++s) {
    const ModelSet& set = variable.sets[s];
    if (!isStoredName(set.name)) return {ModelProblem::kBadName, role, s};
    // Comparing with the earlier sets alone covers each pair once and blames the later one: if
    // sets 0 and 2 clash, the item is 2. The earlier names have passed isStoredName by then, so
    // namesClash gets ended strings.
    for (int t = 0; t < s; ++t) {
      if (namesClash(variable.sets[t].name.text, set.name.text)) {
        return {ModelProblem::kDuplicateSetName, role, s};
      }
    }
    const BoundsFault setFault = findSetFault(set.shape);
    if (setFault != BoundsFault::kUsable) return {ModelProblem::kBadSet, role, s, setFault};
  }
  // The largest magnitude sets the least width allowed. With a foot at 1e6 the range must be about
  // 0.001 wide, so a range from 0 to 0.0005 is refused.
  double largest = std::fmax(std::fabs(variable.rangeLow), std::fabs(variable.rangeHigh));
  for (int s = 0; s < variable.setCount; ++s) {
    const TriangularSet& shape = variable.sets[s].shape;
    // The peak can be left out: it lies between the feet, so its magnitude cannot exceed the
    // larger of theirs.
    largest = std::fmax(largest, std::fmax(std::fabs(shape.lowerFoot), std::fabs(shape.upperFoot)));
  }
  if (variable.rangeHigh - variable.rangeLow < kMinModelRangeShare * largest) {
    return {ModelProblem::kNarrowRange, role, -1};
  }
  return {ModelProblem::kModelUsable, -1, -1};
}

}  // namespace

bool setModelName(ModelName& name, const char* text, std::size_t length) {
  // The copy below has no length test of its own: it relies on this check to keep the name and its
  // terminator within the array. `text` itself need not end in a NUL.
  if (!isPlainName(text, length)) return false;
  std::memcpy(name.text, text, length);
  name.text[length] = '\0';
  return true;
}

double gridSample(const ModelGrid& grid, int i) {
  // The last sample is returned as stored, because the formula below could miss it by a rounding
  // error.
  if (i == grid.count - 1) return grid.last;
  // Evaluated from left to right in double, so no integer division takes place: sample 1 of 5 over
  // 0 to 10 is 10 * 1 / 4 = 2.5.
  return grid.first + (grid.last - grid.first) * i / (grid.count - 1);
}

bool gridByStep(double rangeLow, double rangeHigh, double step, ModelGrid& grid) {
  // Written as !(step > 0) so that a NaN step is refused along with zero and negative ones.
  if (!(step > 0) || !isBounded(rangeLow) || !isBounded(rangeHigh) || !(rangeLow < rangeHigh)) {
    return false;
  }
  // A step that divides the range up to a rounding error reaches its end.
  const double steps = std::floor((rangeHigh - rangeLow) / step * (1 + 1e-12));
  // Tested as a double ahead of the cast, since a tiny step can give a quotient that no int holds.
  // From 1 to 1000 whole steps make 2 to 1001 samples; an infinite step gives 0 steps and is
  // refused here.
  if (!(steps >= 1 && steps < kMaxModelSamples)) return false;
  const int count = static_cast<int>(steps) + 1;
  // The grid may end short of the range: 0 to 10 by 3 gives 4 samples, the last at 9.
  grid = {rangeLow, rangeLow + step * (count - 1), count};
  // Multiplying the step can overshoot by a rounding error: for 0 to 0.3 by 0.1 the product is
  // 0.30000000000000004, which is pulled back to 0.3.
  if (grid.last > rangeHigh) grid.last = rangeHigh;
  return true;
}

bool operator==(const ModelMethods& a, const ModelMethods& b) {
  return a.andMethod == b.andMethod && a.orMethod == b.orMethod && a.implication == b.implication &&
         a.aggregation == b.aggregation && a.defuzzification == b.defuzzification;
}

// Goes field by field and not by memcmp, as padding and unused array entries may differ between
// equal models. A NaN in a compared number makes a model unequal even to itself.
bool operator==(const RuleBaseModel& a, const RuleBaseModel& b) {
  if (!sameName(a.name, b.name) || a.ruleCount != b.ruleCount || !(a.methods == b.methods)) {
    return false;
  }
  for (int v = 0; v < kModelVariableCount; ++v) {
    const ModelVariable& x = a.variables[v];
    const ModelVariable& y = b.variables[v];
    if (!sameName(x.name, y.name) || x.rangeLow != y.rangeLow || x.rangeHigh != y.rangeHigh ||
        x.grid.first != y.grid.first || x.grid.last != y.grid.last ||
        x.grid.count != y.grid.count || x.setCount != y.setCount) {
      return false;
    }
    // The second bound keeps the loop inside the array when a model that has not been checked
    // holds too large a count; the rules below are bounded in the same way.
    for (int s = 0; s < x.setCount && s < kMaxModelSets; ++s) {
      const TriangularSet& p = x.sets[s].shape;
      const TriangularSet& q = y.sets[s].shape;
      if (!sameName(x.sets[s].name, y.sets[s].name) || p.lowerFoot != q.lowerFoot ||
          p.peak != q.peak || p.upperFoot != q.upperFoot) {
        return false;
      }
    }
  }
  for (int r = 0; r < a.ruleCount && r < kMaxModelRules; ++r) {
    const ModelRule& x = a.rules[r];
    const ModelRule& y = b.rules[r];
    if (x.setIndex[0] != y.setIndex[0] || x.setIndex[1] != y.setIndex[1] ||
        x.setIndex[2] != y.setIndex[2] || x.weight != y.weight || x.connective != y.connective) {
      return false;
    }
  }
  return true;
}

// The variables come before the rules because a rule's indexes are judged against the set counts,
// which must themselves be known to be in range.
ModelCheck checkModel(const RuleBaseModel& model) {
  if (!isStoredName(model.name)) return {ModelProblem::kBadName, -1, -1};
  long pointCount = 1;
  for (int v = 0; v < kModelVariableCount; ++v) {
    const ModelCheck check = checkVariable(model.variables[v], v);
    if (check.problem != ModelProblem::kModelUsable) return check;
    // checkVariable has limited this count to 1001 by now, so the product stays at or below
    // 1,003,003,001 and fits even a 32-bit long.
    pointCount *= model.variables[v].grid.count;
  }
  // The samples of one variable may be in order while the three together are too many: 40 of each
  // give 64000 points and pass, 41 of each give 68921 and do not. The variable is then -1.
  if (pointCount > kMaxModelGridPoints) return {ModelProblem::kBadGrid, -1, -1};
  if (model.ruleCount < 1 || model.ruleCount > kMaxModelRules) {
    return {ModelProblem::kNoRules, -1, -1};
  }
  if (!isKnown(model.methods)) return {ModelProblem::kBadMethod, -1, -1};
  for (int r = 0; r < model.ruleCount; ++r) {
    const ModelRule& rule = model.rules[r];
    for (int v = 0; v < kModelVariableCount; ++v) {
      if (rule.setIndex[v] < 0 || rule.setIndex[v] >= model.variables[v].setCount) {
        return {ModelProblem::kBadSetIndex, v, r};
      }
    }
    // The negated form refuses a NaN weight as well.
    if (!(rule.weight >= 0 && rule.weight <= 1)) return {ModelProblem::kBadWeight, -1, r};
    if (rule.connective != Connective::kAnd && rule.connective != Connective::kOr) {
      // The same problem as for the model's methods above; an item of r instead of -1 tells that a
      // rule's connective is meant.
      return {ModelProblem::kBadMethod, -1, r};
    }
  }
  return {ModelProblem::kModelUsable, -1, -1};
}

Norm andNorm(AndMethod method) {
  return method == AndMethod::kProduct ? algebraicProduct : minimumNorm;
}

Norm orNorm(OrMethod method) {
  return method == OrMethod::kProbabilisticOr ? algebraicSum : maximumNorm;
}

// A value other than kMinimum gives the product here, while andNorm falls back on the minimum.
Norm implicationNorm(ImplicationMethod method) {
  return method == ImplicationMethod::kMinimum ? minimumNorm : algebraicProduct;
}

Norm aggregationNorm(AggregationMethod method) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point here
  // when one is added. A value outside the enumeration ends at the maximum.
  switch (method) {
    case AggregationMethod::kSum:
      return unboundedSum;
    case AggregationMethod::kProbabilisticOr:
      return algebraicSum;
    case AggregationMethod::kMaximum:
      break;
  }
  return maximumNorm;
}

CrispValue defuzzify(Defuzzification method, const double* positions, const double* grades,
                     int count, int ruleCount) {
  const double crisp =
      defuzzifySamples(method, positions, grades, nullptr, count, ruleCount, GradeDialect::kOctave);
  // A NaN crisp value becomes `fires` false with 0, so that no NaN is handed on; evaluate treats
  // the evaluator's answer in the same way.
  return std::isnan(crisp) ? CrispValue{false, 0} : CrispValue{true, crisp};
}

namespace {

// The field's name for a norm: the first that either tool gives it.
// cppcheck-suppress constParameter ; a function's pointer, not data
const NormName* nameOfNorm(Norm norm) {
  // Norms are matched by function pointer and the first entry wins, so the order of kNormNames
  // decides the name where two entries share a norm. A norm missing from the table gives null.
  for (int n = 0; n < kNormNameCount; ++n) {
    if (kNormNames[n].norm == norm) return &kNormNames[n];
  }
  return nullptr;
}

Variable variableOf(const ModelVariable& variable) {
  Variable field{variable.name.text, variable.rangeLow, variable.rangeHigh, {}};
  field.sets.resize(static_cast<std::size_t>(variable.setCount));
  for (int s = 0; s < variable.setCount; ++s) {
    const TriangularSet& t = variable.sets[s].shape;
    NamedSet& set = field.sets[static_cast<std::size_t>(s)];
    set.name = variable.sets[s].name.text;
    set.kind = SetKind::kMembership;
    set.membership = {Shape::kTrimf, 3, {t.lowerFoot, t.peak, t.upperFoot}, 1};
  }
  return field;
}

}  // namespace

// Sizes and indexes are used here without a test, which is why the model must have passed
// checkModel.
FuzzySystem systemOf(const RuleBaseModel& model) {
  FuzzySystem system{};
  system.name = model.name.text;
  system.kind = SystemKind::kMamdani;
  system.inputs = {variableOf(model.variables[kFirstInput]),
                   variableOf(model.variables[kSecondInput])};
  system.outputs = {variableOf(model.variables[kOutput])};
  system.rules.resize(static_cast<std::size_t>(model.ruleCount));
  for (int r = 0; r < model.ruleCount; ++r) {
    const ModelRule& rule = model.rules[r];
    // The field counts sets from 1.
    const auto is = [&rule](VariableRole role) {
      // A rule with the set indexes 0, 2, 1 becomes the propositions 1, 3, 2.
      return Proposition{rule.setIndex[role] + 1, Hedge::kNone};
    };
    system.rules[static_cast<std::size_t>(r)] = {
        {is(kFirstInput), is(kSecondInput)},
        {is(kOutput)},
        rule.weight,
        rule.connective == Connective::kOr ? RuleConnective::kOr : RuleConnective::kAnd};
  }
  const ModelMethods& methods = model.methods;
  // These four are pointers into the table kNormNames, not copies of its entries.
  system.andMethod = nameOfNorm(andNorm(methods.andMethod));
  system.orMethod = nameOfNorm(orNorm(methods.orMethod));
  system.implication = nameOfNorm(implicationNorm(methods.implication));
  system.aggregation = nameOfNorm(aggregationNorm(methods.aggregation));
  system.defuzzification = methods.defuzzification;
  return system;
}

ModelShape shapeOf(const RuleBaseModel& model) {
  ModelShape shape{};
  for (int v = 0; v < kModelVariableCount; ++v) {
    shape.sampleCounts[v] = model.variables[v].grid.count;
  }
  shape.ruleCount = model.ruleCount;
  // With 5, 4 and 3 samples there are 20 pairs and 60 points. The int products rely on the limits
  // that checkModel puts on the grids.
  shape.pairCount = shape.sampleCounts[kFirstInput] * shape.sampleCounts[kSecondInput];
  shape.pointCount = shape.pairCount * shape.sampleCounts[kOutput];
  return shape;
}

ModelEvaluation::~ModelEvaluation() {
  // Only these two arrays are owned; the other pointers lead into block_ and must not be deleted.
  delete[] block_;
  delete[] crisp_;
}

// Adds up the doubles of all views, makes room, then hands out the places. For 3, 3 and 5 samples,
// two sets a variable and 4 rules: 33 for samples and grades, 4 * (9 + 45) for the rules and 45
// for the aggregate, 294 in all. The sum and the layout below must change together.
bool ModelEvaluation::reserve(const RuleBaseModel& model) {
  const ModelShape needed = shapeOf(model);
  std::size_t doubles = 0;
  for (int v = 0; v < kModelVariableCount; ++v) {
    doubles += static_cast<std::size_t>(needed.sampleCounts[v]) * (1 + model.variables[v].setCount);
  }
  doubles += static_cast<std::size_t>(needed.ruleCount) * (needed.pairCount + needed.pointCount) +
             needed.pointCount;
  const auto pairs = static_cast<std::size_t>(needed.pairCount);
  if (doubles > blockCapacity_) {
    // The old block goes before the new one is requested, so the two are not held at once. After a
    // failure the pointer is null and the capacity 0, so the next call tries again.
    delete[] block_;
    block_ = new (std::nothrow) double[doubles];
    blockCapacity_ = block_ != nullptr ? doubles : 0;
  }
  if (pairs > crispCapacity_) {
    delete[] crisp_;
    crisp_ = new (std::nothrow) CrispValue[pairs];
    crispCapacity_ = crisp_ != nullptr ? pairs : 0;
  }
  // Returning here leaves shape_ as evaluate cleared it; an array that was obtained is kept with
  // its capacity for a later call.
  if (block_ == nullptr || crisp_ == nullptr) return false;
  double* next = block_;
  for (int v = 0; v < kModelVariableCount; ++v) {
    samples_[v] = next;
    next += needed.sampleCounts[v];
    setGrades_[v] = next;
    next += static_cast<std::size_t>(needed.sampleCounts[v]) * model.variables[v].setCount;
  }
  firing_ = next;
  next += static_cast<std::size_t>(needed.ruleCount) * needed.pairCount;
  ruleOutput_ = next;
  next += static_cast<std::size_t>(needed.ruleCount) * needed.pointCount;
  totalMui_ = next;
  // Set last, once the views point into the block, because the accessors compute their offsets
  // from it.
  shape_ = needed;
  return true;
}

bool ModelEvaluation::evaluate(const RuleBaseModel& model) {
  // Cleared first, so that an early return leaves no shape of the previous evaluation. reserve
  // runs only for a model that passed the check, as its sizes come straight from the model.
  shape_ = ModelShape{};
  if (checkModel(model).problem != ModelProblem::kModelUsable || !reserve(model)) {
    shape_ = ModelShape{};
    return false;
  }
  const int counts[] = {shape_.sampleCounts[0], shape_.sampleCounts[1], shape_.sampleCounts[2]};
  for (int v = 0; v < kModelVariableCount; ++v) {
    const ModelVariable& variable = model.variables[v];
    for (int i = 0; i < counts[v]; ++i) samples_[v][i] = gridSample(variable.grid, i);
    for (int s = 0; s < variable.setCount; ++s) {
      // The grades of a variable lie set after set, a full run of samples each, which is the
      // layout that setGrades() assumes.
      double* grades = setGrades_[v] + static_cast<std::size_t>(s) * counts[v];
      for (int i = 0; i < counts[v]; ++i) {
        grades[i] = membership(variable.sets[s].shape, samples_[v][i]);
      }
    }
  }
  // The rules combined at each pair by the field's evaluator, sampling the
  // output where the grid has its samples.
  const FuzzySystem system = systemOf(model);
  EvaluationScratch scratch = makeScratch(system, counts[kOutput]);
  std::copy(samples_[kOutput], samples_[kOutput] + counts[kOutput], scratch.positions.begin());
  scratch.givenPositions = true;
  PointTrace trace = makeTrace(system, counts[kOutput]);
  const auto outputSamples = static_cast<std::size_t>(counts[kOutput]);
  // `pair` runs on through both loops and so equals i1 * n2 + i2: with 4 second samples, i1 = 2
  // and i2 = 1 give pair 9.
  for (int i1 = 0, pair = 0; i1 < counts[kFirstInput]; ++i1) {
    for (int i2 = 0; i2 < counts[kSecondInput]; ++i2, ++pair) {
      const double point[] = {samples_[kFirstInput][i1], samples_[kSecondInput][i2]};
      double answer = 0;
      evaluatePoint(system, point, Sampling::kSum, scratch, &answer, &trace);
      // With 5 output samples, pair 9 starts at point 45.
      const std::size_t first = static_cast<std::size_t>(pair) * outputSamples;
      for (int r = 0; r < shape_.ruleCount; ++r) {
        // The trace is reused for the next pair, so its numbers are copied out now. The views are
        // ordered by rule first: with 20 pairs, rule 1 at pair 9 goes to place 29.
        firing_[static_cast<std::size_t>(r) * shape_.pairCount + pair] = trace.firing[r];
        std::copy_n(trace.implied.begin() + static_cast<std::ptrdiff_t>(r * outputSamples),
                    outputSamples,
                    ruleOutput_ + static_cast<std::size_t>(r) * shape_.pointCount + first);
      }
      std::copy_n(trace.aggregate.begin(), outputSamples, totalMui_ + first);
      crisp_[pair] = std::isnan(answer) ? CrispValue{false, 0} : CrispValue{true, answer};
    }
  }
  return true;
}

}  // namespace fuzzy
