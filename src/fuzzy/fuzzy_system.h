#ifndef FUZZYBRAKE_FUZZY_FUZZY_SYSTEM_H_
#define FUZZYBRAKE_FUZZY_FUZZY_SYSTEM_H_

// The field's whole model of a rule base, as Octave's fuzzy-logic toolkit
// and fuzzylite write it in FIS files: inputs and outputs with named sets of
// every shape (membership.h), Sugeno outputs (constant, linear, formula),
// rules with NOT, hedges, left-out inputs, weights, AND and OR; and one
// evaluator over it that samples each output the way a named tool does.
//
// Where the two tools define a step differently, the evaluation follows the
// tool of the sampling asked for (`octave` and `sum`: Octave; `fuzzylite`:
// fuzzylite):
//  - the grades of a shape (GradeDialect, membership.h);
//  - fuzzylite triggers no rule of a strength below 1e-6, Octave every rule
//    above 0;
//  - a NOT or hedge in a consequent: Octave applies it to the set's grades
//    before the implication, fuzzylite to the rule's firing strength;
//  - the hedge `extremely`: Octave grade^3, fuzzylite 2 grade^2 up to 0.5,
//    1 - 2 (1 - grade)^2 above; `seldom` (0.01) grade^0.1 in Octave;
//  - Sugeno outputs: Octave first joins the rules that give the same value
//    by the aggregation method (max keeps the strongest), fuzzylite weighs
//    every rule;
//  - mean, smallest and largest of maximum: Octave takes every sample at
//    exactly the maximum (mean of all of them), fuzzylite the first run of
//    samples within 1e-6 of it; the project's `sum` takes every sample at it
//    up to the rounding of the rules' additions (defuzzification.h);
//  - the bisector: Octave's (but for its fault below) the first sample where
//    the area summed from the left reaches half; fuzzylite's takes samples
//    from both ends inwards and weighs the last two by the opposite areas;
//  - Octave's AND and OR of three grades or more by drastic norms take the
//    whole vector (membership.h), and so does its drastic_sum aggregation,
//    over every rule, a silent one as 0 (so it is the largest grade);
//  - a consequent's NOT or hedge: fuzzylite carries it over to the rule's
//    later outputs (it hedges the rule's degree in place), a fault this
//    evaluator does not copy.
//  - where no rule of a Mamdani output fires, every method answers NaN here
//    (no rule gives a grade); Octave's som, lom and mom answer the range's
//    minimum, maximum and middle, its bisector 101 (an index), which are no
//    answer of its rules;
//  - a Tsukamoto output is the weighted average of each rule's point on its
//    set's inverse, which may lie beyond the output's range (a concavemf's
//    inverse of a weak grade runs far out), so the answer may too: the
//    tsukamoto example answers 1.02 on [0, 1] near x = 7.33, where fuzzylite
//    6.0's 0.93 comes from its concavemf fault below;
//  - each point is answered alone: an output of fuzzylite 4's
//    LockPrevious=1, which one engine fed points in turn gives its answer
//    before where no rule fires, has no answer before here (NaN).
// Faults of a tool by its own documentation that the evaluator does not
// copy: Octave's aggregate of a one-rule rule base (the maximum over the
// samples), its bisector (a sample's index), its drastic norms of one grade
// (drastic_sum([0.1]) is 1), its error where no rule of a Sugeno output
// fires (NaN here); fuzzylite 6.0's Tsukamoto points of smf, zmf and
// concavemf (not the sets' inverses).

#include <cstddef>
#include <string>
#include <vector>

#include "fuzzy/defuzzification.h"
#include "fuzzy/membership.h"

namespace fuzzy {

// What a file may hold. A file beyond them is refused, in words.
inline constexpr int kMaxSystemInputs = 8;
inline constexpr int kMaxSystemOutputs = 4;
inline constexpr int kMaxVariableSets = 32;
inline constexpr int kMaxSystemRules = 512;
inline constexpr int kMaxSystemNameLength = 64;  // characters of a name in a FIS file of the field
// A formula's nesting (parentheses, calls, prefix operators and powers'
// exponents, each one level) and its terms: its reading and evaluation
// recurse no deeper.
inline constexpr int kMaxFormulaDepth = 32;
inline constexpr int kMaxFormulaNodes = 256;
// The samples of an output's range that the integral methods take.
inline constexpr int kMinSamples = 2;
inline constexpr int kMaxSamples = 1000000;
inline constexpr int kDefaultFileSamples = 101;       // Octave's and the commercial toolbox's
inline constexpr int kFuzzyliteDefaultSamples = 100;  // fuzzylite's resolution unless set

// A formula of the variables (fuzzylite's `function` output), as a tree of
// nodes in one array; node 0 is the root.
enum class FormulaOp {
  kNumber,
  kVariable,
  kNegate,
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kPower,
  kModulo,
  kCall1,
  kCall2,
  kNot,  // fuzzylite's logical not: 0 at 1 (within 1e-6), else 1
};
struct FormulaNode {
  FormulaOp op;
  double number;  // kNumber
  int index;      // kVariable: the inputs, then the outputs; kCall*: the function's number
  int left;       // operands, by node index
  int right;
};
struct Formula {
  std::vector<FormulaNode> nodes;
};
// Reads `text` over `names` (the variables it may use, by index). Returns ""
// or why it cannot, with the offset of the fault in `at`.
std::string parseFormula(const std::string& text, const std::vector<std::string>& names,
                         Formula& formula, std::size_t& at);
// Its value, with `values` the variables' values by the same index.
double evaluateFormula(const Formula& formula, const double* values);
// Appends a number to a formula's text; the text formats give the shortest
// text that reads back as the same double (the rule base writes no text itself).
using NumberWriter = void (*)(std::string& text, double value);
// The formula as text that parseFormula reads back the same, its numbers
// written by `writeNumber`.
std::string formulaText(const Formula& formula, const std::vector<std::string>& names,
                        NumberWriter writeNumber);

// One set of a variable: a shape, or for a Sugeno output a value.
enum class SetKind { kMembership, kConstant, kLinear, kFunction };
struct NamedSet {
  std::string name;
  SetKind kind;
  MembershipSet membership;          // kMembership
  double constant;                   // kConstant
  std::vector<double> coefficients;  // kLinear: one per input, then the constant
  Formula formula;                   // kFunction
  std::string formulaSource;         // kFunction: as the file wrote it
};

struct Variable {
  std::string name;
  double minimum;
  double maximum;
  std::vector<NamedSet> sets;
};

// A hedge on a rule's set, as FIS files code it in the index's fraction.
enum class Hedge { kNone, kSeldom, kSomewhat, kVery, kExtremely, kVeryVery, kAny };

struct Proposition {
  int set;  // 1-based; negative: NOT; 0: left out (or, with kAny, any set)
  Hedge hedge;
};

// AND or OR of a rule's antecedent, by the codes FIS files give them.
enum class RuleConnective { kAnd = 1, kOr = 2 };

struct Rule {
  std::vector<Proposition> antecedent;  // one per input
  std::vector<Proposition> consequent;  // one per output
  double weight;
  RuleConnective connective;
};

// Mamdani outputs have sets of shapes, Sugeno outputs values; a hybrid
// system has both, each output on its own; Tsukamoto outputs have
// monotonic shapes, each rule giving the point where its set reaches the
// rule's strength.
enum class SystemKind { kMamdani, kSugeno, kTsukamoto, kHybrid };

struct FuzzySystem {
  std::string name;
  SystemKind kind;
  std::vector<Variable> inputs;
  std::vector<Variable> outputs;
  std::vector<Rule> rules;
  const NormName* andMethod;
  const NormName* orMethod;
  const NormName* implication;
  const NormName* aggregation;
  Defuzzification defuzzification;
};

// Whether an output's sets are values (a Sugeno output) rather than shapes.
bool isValueOutput(const Variable& output);

// How an output's range is sampled for the integral methods: `sum`, N points
// from its minimum to its maximum, ends included, plain sums; `octave`, the
// same points, the ends weighed by half (the trapezoid rule); `fuzzylite`,
// the middles of N equal slices.
enum class Sampling { kSum, kOctave, kFuzzylite };
bool samplingByName(const std::string& name, Sampling& sampling);
// The samples a file's output takes unless told: each tool's own default, so
// that a user of either tool meets the answers it gives.
int defaultSamples(Sampling sampling);
const char* samplingName(Sampling sampling);

// A rule's value and weight, for a weighted average.
struct WeightedValue {
  double value;
  double weight;
};

// Storage an evaluation works in, made once by the caller for a system and
// a sample count.
struct EvaluationScratch {
  std::vector<double> firing;  // per rule
  std::vector<double> values;  // per variable: the inputs, then the outputs found so far
  // One output's aggregate and its weights; for Octave's drastic_sum also the
  // largest grade at each sample and whether one is 0.
  std::vector<double> samples;
  std::vector<WeightedValue> pairs;  // per rule
  // Where each output's aggregate is sampled, and where its defuzzification
  // places the samples: output o's sampleCount positions from o * sampleCount.
  // placeSamples() puts them where a sampling does; a caller may write its own
  // (its grid's samples, a finer grid) and set givenPositions, and every
  // evaluation then samples there whatever the sampling.
  std::vector<double> positions;
  Sampling placedBy = Sampling::kSum;  // the sampling that placed `positions`
  bool givenPositions = false;
  int sampleCount = 0;
  // While evaluatePoints() runs: each rule's consequent grades at the samples,
  // rule r's of output o from (r * outputs + o) * sampleCount, the same at
  // every point and so taken once.
  std::vector<double> consequentGrades;
  bool consequentsTaken = false;
};
// The scratch, its positions placed by `sampling`.
EvaluationScratch makeScratch(const FuzzySystem& system, int sampleCount,
                              Sampling sampling = Sampling::kSum);
// Places the positions of every output as `sampling` does: N points from the
// minimum to the maximum, ends included (`sum`, `octave`), or the middles of N
// equal slices (`fuzzylite`). givenPositions is then false.
void placeSamples(const FuzzySystem& system, Sampling sampling, EvaluationScratch& scratch);

// What one evaluation leaves behind, for an explanation of its numbers. Sized
// by makeTrace() for a system and the scratch's sample count.
struct PointTrace {
  // Rule r's grade of input i at r * inputs + i, after its NOT and hedge;
  // NaN where the rule leaves the input out.
  std::vector<double> grades;
  // Per rule: its strength after the connective and its weight (a rule below
  // the sampling's tool's trigger threshold is then silent all the same).
  std::vector<double> firing;
  // Rule r's implied set of output o at sample k, at (r * outputs + o) *
  // sampleCount + k: of Mamdani outputs, 0 where the rule is silent.
  std::vector<double> implied;
  // Output o's aggregate at sample k, at o * sampleCount + k: of Mamdani outputs.
  std::vector<double> aggregate;
  // Rule r's value and weight for output o, at r * outputs + o: of Sugeno and
  // Tsukamoto outputs, {NaN, 0} where the rule is silent.
  std::vector<WeightedValue> values;
};
PointTrace makeTrace(const FuzzySystem& system, int sampleCount);

// Evaluates the system at one point: `inputs` in the system's order, and
// writes each output's crisp value to `outputs` (NaN where no rule gives the
// output a grade). With a `trace`, also every number on the way there.
void evaluatePoint(const FuzzySystem& system, const double* inputs, Sampling sampling,
                   EvaluationScratch& scratch, double* outputs, PointTrace* trace = nullptr);

// Evaluates the system at `count` points, point i's inputs from
// points + i * inputs, as evaluatePoint does, each output's grades at the
// samples taken once for them all; writes the first `outputCount` outputs
// of each point (an output reads only those before it) to
// outputs + i * outputCount.
void evaluatePoints(const FuzzySystem& system, const double* points, int count, int outputCount,
                    Sampling sampling, EvaluationScratch& scratch, double* outputs);

// Names of the methods as FIS files write them.
const char* defuzzificationName(Defuzzification method);
bool defuzzificationByName(const std::string& name, Defuzzification& method);
const char* systemKindName(SystemKind kind);
bool systemKindByName(const std::string& name, SystemKind& kind);

}  // namespace fuzzy

#endif  // FUZZYBRAKE_FUZZY_FUZZY_SYSTEM_H_
